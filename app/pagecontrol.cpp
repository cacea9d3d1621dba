/*
 * Draws a tab strip that wraps onto several rows above a stack of TabSheet pages, and switches
 * pages by mouse and keyboard. addPage and setActivePageIndex keep only the page at active_
 * visible, and both end in layoutTabs. layoutTabs recomputes tabRects_, tabRow_ and rowCount_,
 * which paintEvent, mousePressEvent and tabsHeight all read. So any change to the pages, the
 * active index, the size or the font must be followed by layoutTabs. The pages are child widgets
 * sized to pageRect, below the tab rows.
 */
#include "pagecontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>

#include <algorithm>

TabSheet::TabSheet(QWidget* parent, const QString& name, const QString& caption)
    : QWidget(parent), caption_(caption)
{
    setObjectName(name);
    // With autofill on, the sheet paints the application's window colour behind its children
    // instead of leaving the control's own drawing showing through.
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(face);
}

PageControl::PageControl(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    // Strong focus lets the control take focus by click and by Tab; the arrow keys below move
    // pages only while it has focus.
    setFocusPolicy(Qt::StrongFocus);
}

TabSheet* PageControl::addPage(const QString& name, const QString& caption)
{
    auto* sheet = new TabSheet(this, name, caption);
    pages_.push_back(sheet);
    // The first page added becomes active; later ones are added hidden, so only the page at
    // active_ is visible.
    if (active_ < 0)
        active_ = 0;
    sheet->setVisible(pageCount() - 1 == active_);
    layoutTabs();
    return sheet;
}

void PageControl::setActivePageIndex(int index)
{
    // Out-of-range and unchanged indices are ignored, so callers may pass -1 or repeat the current
    // index harmlessly.
    if (index < 0 || index >= pageCount() || index == active_)
        return;
    active_ = index;
    // Show the new page before hiding the old, so focus can move onto it.
    page(active_)->show();
    for (int i = 0; i < pageCount(); ++i) {
        if (i != active_)
            page(i)->hide();
    }
    // The layout is redone because the active tab's row has to move next to the pages.
    layoutTabs();
}

void PageControl::setActivePage(TabSheet* sheet)
{
    const auto it = std::find(pages_.begin(), pages_.end(), sheet);
    // A sheet that is not one of this control's pages is ignored.
    if (it != pages_.end())
        setActivePageIndex(static_cast<int>(it - pages_.begin()));
}

int PageControl::tabWidth(int index) const
{
    // The caption with the class library's compact padding of six pixels a
    // side; the style's own padding is wider and would wrap the ten
    // captions onto more rows than they need.
    const QFontMetrics metrics(font());
    // Measured as drawn, so an ampersand that marks a mnemonic takes no width; a caption 40 pixels
    // wide gives a 52-pixel tab.
    return metrics.size(Qt::TextShowMnemonic, page(index)->caption()).width() + 2 * tabPadding;
}

int PageControl::rowHeight() const
{
    // The six pixels over the font height leave room above and below the caption.
    return QFontMetrics(font()).height() + 6;
}

QRect PageControl::pageRect() const
{
    // The area under the tab rows, inset four pixels on each side so the frame stays visible.
    return QRect(0, tabsHeight(), width(), height() - tabsHeight()).adjusted(4, 4, -4, -4);
}

void PageControl::layoutTabs()
{
    // Two pixels of margin on each side. The minimum of 1 lets a control not yet sized still lay
    // out, with every tab then in a row of its own.
    const int available = std::max(1, width() - 4);
    const int count = pageCount();

    // Fill rows in tab order.
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    std::vector<int> widths(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Capped at the full width, so an over-long caption gets a row to itself instead of
        // overflowing.
        const int w = std::min(available, tabWidth(i));
        widths[static_cast<size_t>(i)] = w;
        // Rows are filled greedily: a tab starts a new row only when the row already holds a tab
        // and this one would overflow it. With 200 pixels and widths 80, 80 and 60, the rows are
        // {0,1} and {2}, because 160+60 exceeds 200.
        if (!rows.back().empty() && used + w > available) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += w;
    }
    // With no pages there is still one empty row, so tabsHeight keeps the strip's height.
    rowCount_ = static_cast<int>(rows.size());

    // The row of the active tab goes next to the pages; going away from
    // them, the others follow in their cyclic order.
    size_t activeRow = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (std::find(rows[r].begin(), rows[r].end(), active_) != rows[r].end())
            activeRow = r;
    }
    tabRects_.assign(static_cast<size_t>(count), QRect());
    tabRow_.assign(static_cast<size_t>(count), 0);
    const int h = rowHeight();
    for (size_t fromPages = 0; fromPages < rows.size(); ++fromPages) {
        // In the example with tab 2 active, fromPages 0 takes row 1 and shows it lowest (shown 1).
        // fromPages 1 wraps round to row 0 and shows it on top (shown 0). Activating tab 0 swaps
        // the two rows.
        const size_t r = (activeRow + fromPages) % rows.size();
        // Counted from the top.
        const size_t shown = rows.size() - 1 - fromPages;
        const auto& row = rows[r];
        int rowWidth = 0;
        for (int i : row)
            rowWidth += widths[static_cast<size_t>(i)];
        // Several rows are stretched to the full width.
        const int extra = rows.size() > 1 ? available - rowWidth : 0;
        int x = 2;
        for (size_t k = 0; k < row.size(); ++k) {
            const int i = row[k];
            // The remainder goes one pixel each to the first tabs: 41 extra over two tabs gives 21
            // and 20.
            const int share = extra / static_cast<int>(row.size()) +
                              (static_cast<int>(k) < extra % static_cast<int>(row.size()) ? 1 : 0);
            const int w = widths[static_cast<size_t>(i)] + share;
            tabRects_[static_cast<size_t>(i)] = QRect(x, 2 + static_cast<int>(shown) * h, w, h);
            tabRow_[static_cast<size_t>(i)] = static_cast<int>(shown);
            x += w;
        }
    }
    // Every sheet, hidden or shown, follows the new height of the strip.
    for (TabSheet* sheet : pages_)
        sheet->setGeometry(pageRect());
    update();
}

void PageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The frame covers the whole page area, without the four-pixel inset of pageRect.
    const QRect frameRect(0, tabsHeight(), width(), height() - tabsHeight());
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = frameRect;
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    if (active_ >= 0)
        frame.selectedTabRect = tabRect(active_).translated(0, 0);
    painter.fillRect(frameRect, QApplication::palette().color(QPalette::Window));
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

    auto drawTab = [&](int i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedNorth;
        tab.text = page(i)->caption();
        tab.rect = tabRect(i);
        tab.palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        tab.palette.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
        // The position comes from the left edges of the tabs in this row only, so the style rounds
        // or joins the ends of each row on its own.
        int first = i;
        int last = i;
        for (int j = 0; j < pageCount(); ++j) {
            if (tabRow_[static_cast<size_t>(j)] != tabRow_[static_cast<size_t>(i)])
                continue;
            if (tabRect(j).left() < tabRect(first).left())
                first = j;
            if (tabRect(j).left() > tabRect(last).left())
                last = j;
        }
        if (first == i && last == i)
            tab.position = QStyleOptionTab::OnlyOneTab;
        else if (first == i)
            tab.position = QStyleOptionTab::Beginning;
        else if (last == i)
            tab.position = QStyleOptionTab::End;
        else
            tab.position = QStyleOptionTab::Middle;
        // initFrom marks every tab as focused when the control has focus; only the active tab may
        // keep that state.
        tab.state &= ~QStyle::State_HasFocus;
        if (i == active_) {
            tab.state |= QStyle::State_Selected;
            if (hasFocus())
                tab.state |= QStyle::State_HasFocus;
        }
        style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, this);
        // The caption centred in the whole tab: the style's label keeps its
        // own, wider padding clear and would clip it.
        QRect textRect = tab.rect;
        // The caption moves up by the style's vertical shift for a selected tab, so it stays on
        // the raised shape.
        if (i == active_)
            textRect.translate(0, -style()->pixelMetric(QStyle::PM_TabBarTabShiftVertical, &tab, this));
        style()->drawItemText(&painter, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, tab.palette,
                              isEnabled(), tab.text, QPalette::WindowText);
        if (tab.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(tab);
            // The focus rectangle sits three pixels inside the caption area.
            focus.rect = textRect.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    };
    // The active tab is drawn last so it overlaps the edges of its neighbours.
    for (int i = 0; i < pageCount(); ++i) {
        if (i != active_)
            drawTab(i);
    }
    if (active_ >= 0)
        drawTab(active_);
}

void PageControl::mousePressEvent(QMouseEvent* event)
{
    // Only the left button switches pages; a press outside every tab changes nothing.
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < pageCount(); ++i) {
        if (tabRect(i).contains(event->position().toPoint())) {
            setActivePageIndex(i);
            setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

void PageControl::keyPressEvent(QKeyEvent* event)
{
    const int count = pageCount();
    // With no pages the modulo below would divide by zero, so every key goes to the base class.
    if (count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    int step = 0;
    bool wrap = false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab steps forward; Ctrl+Shift+Tab or Backtab steps back. Without Ctrl the step
        // stays 0 and the key is passed on.
        if (ctrl)
            step = (event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)) ? -1 : 1;
        wrap = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // The arrows act only while the control itself has focus, not while a child on a page has
        // it.
        if (hasFocus())
            step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (hasFocus())
            step = 1;
        break;
    default:
        break;
    }
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Tab steps wrap: with 3 pages and page 0 active, a back step gives (0-1+3)%3 = 2. Arrow steps
    // stop at the first and last page.
    setActivePageIndex(wrap ? (active_ + step + count) % count : std::clamp(active_ + step, 0, count - 1));
}

void PageControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Row filling depends on the control's width.
    layoutTabs();
}

void PageControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Tab widths and row heights come from the font metrics.
    if (event->type() == QEvent::FontChange)
        layoutTabs();
}

void PageControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repainted so the focus rectangle on the active tab appears; losing focus likewise removes
    // it.
    update();
}

void PageControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
