/*
 * Implements the controls declared in controls.h, each turning a Qt signal or event into a call of
 * its std::function handler inside runGuarded. The track bar reports each value change and adds a
 * repeat at the end of a user move, found from mouse and key releases. Radio buttons keep their
 * own exclusivity among direct siblings, so a group may have none checked; a radio group owns its
 * buttons, lays them out in columns and turns a button click into its own selection. Menu items
 * undo Qt's automatic check so that only handlers change it.
 */
#include "controls.h"

#include "guard.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

// Tagged is a second base beside the Qt class, so the object is cast across to it; Qt objects
// without that base give 0.
int tagOf(const QObject* object)
{
    const auto* tagged = dynamic_cast<const Tagged*>(object);
    return tagged ? tagged->tag : 0;
}

// ---- TrackBar

TrackBar::TrackBar(Qt::Orientation orientation, QWidget* parent, const QString& name)
    : QSlider(orientation, parent)
{
    setObjectName(name);
    // Page Up, Page Down and a press beside the thumb move the position by 2.
    setPageStep(2);
    // The class library's vertical bars have their minimum at the top.
    if (orientation == Qt::Vertical)
        setInvertedAppearance(true);
    // valueChanged comes only when the clamped value really changes, so setting the same position
    // runs nothing.
    connect(this, &QAbstractSlider::valueChanged, this, [this] { changed(); });
    // The end of a drag of the thumb.
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { endUserMove(); });
}

void TrackBar::changed()
{
    runGuarded([this] {
        if (onChange)
            onChange(*this);
    });
}

void TrackBar::endUserMove()
{
    changed();
}

void TrackBar::mousePressEvent(QMouseEvent* event)
{
    // The base press moves the thumb or starts a drag first. Afterwards isSliderDown() tells a
    // drag, whose end sliderReleased reports, from a paging press, whose end the release below
    // reports.
    QSlider::mousePressEvent(event);
    // A press beside the thumb pages; its release ends the move.
    pagePress_ = !isSliderDown();
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool paging = pagePress_;
    pagePress_ = false;
    QSlider::mouseReleaseEvent(event);
    if (paging)
        endUserMove();
}

void TrackBar::keyPressEvent(QKeyEvent* event)
{
    // The class library's keys, in either orientation: Right and Down step
    // toward the maximum, Left and Up toward the minimum; Page Down and
    // Page Up likewise by a page.  Qt's own turn with the orientation and
    // the bar's inversion.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    default:
        QSlider::keyPressEvent(event);
        return;
    }
    // The step goes through the slider's value, so onChange runs only when the position actually
    // moves.
    triggerAction(action);
    event->accept();
}

void TrackBar::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    // Holding a key sends auto-repeat releases between repeats; only the final real release ends
    // the move, so the repeat comes once.
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        endUserMove();
        break;
    default:
        break;
    }
}

// ---- CheckBox

CheckBox::CheckBox(const QString& caption, QWidget* parent, const QString& name)
    : QCheckBox(caption, parent)
{
    setObjectName(name);
    // toggled is sent for changes by code as well as by the user, so code that checks the box runs
    // onClick too.
    connect(this, &QAbstractButton::toggled, this, [this] {
        runGuarded([this] {
            if (onClick)
                onClick(*this);
        });
    });
}

// ---- RadioButton

RadioButton::RadioButton(const QString& caption, QWidget* parent, const QString& name)
    : QRadioButton(caption, parent)
{
    setObjectName(name);
    // Qt's exclusive buttons refuse to leave a group with none checked.
    setAutoExclusive(false);
    // Exclusivity is left to toggledTo, which sees both directions of the change.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { toggledTo(checked); });
}

void RadioButton::nextCheckState()
{
    if (!isChecked())
        setChecked(true);
}

void RadioButton::toggledTo(bool checked)
{
    // Unchecking, whether by a sibling or by code, runs no handler.
    if (!checked)
        return;
    if (QWidget* holder = parentWidget()) {
        // Each sibling's setChecked(false) reaches its toggledTo with false and returns there, so
        // no sibling handler runs; only direct children of the same parent count.
        for (RadioButton* sibling : holder->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != this)
                sibling->setChecked(false);
        }
    }
    runGuarded([this] {
        if (onClick)
            onClick(*this);
    });
}

// ---- GroupBox

GroupBox::GroupBox(const QString& caption, QWidget* parent, const QString& name)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
}

void GroupBox::paintEvent(QPaintEvent*)
{
    // An etched frame, drawn here because styles put their own margin above it.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The frame starts half a text line down so the caption sits centred on its top edge; the -2
    // leaves room for the light copy drawn one pixel lower.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    if (title().isEmpty())
        return;
    const QString text = title();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    const QRect textRect(8, 0, metrics.size(Qt::TextShowMnemonic, text).width() + 2, metrics.height());
    // Painting the background first hides the frame line behind the caption.
    painter.fillRect(textRect, palette().brush(backgroundRole()));
    style()->drawItemText(&painter, textRect.adjusted(1, 0, 0, 0), flags, palette(), isEnabled(), text,
                          QPalette::WindowText);
}

// ---- RadioGroup

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent,
                       const QString& name)
    : GroupBox(caption, parent, name), columns_(columns < 1 ? 1 : columns)
{
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new RadioButton(items.at(i), this, QString());
        // A button's click selects its index in the group, which then runs the group's own
        // onClick.
        button->onClick = [this, i](RadioButton&) { setItemIndex(i); };
        buttons_.push_back(button);
    }
    arrangeButtons();
}

QStringList RadioGroup::items() const
{
    QStringList result;
    for (const RadioButton* button : buttons_)
        result << button->text();
    return result;
}

void RadioGroup::setItemIndex(int index)
{
    // Out-of-range indexes are clamped: with 3 items, 5 becomes 2 and -7 becomes -1.
    index = std::clamp(index, -1, static_cast<int>(buttons_.size()) - 1);
    if (index == itemIndex_)
        return;
    // Stored before the button is checked, so the button's onClick re-enters with the same index,
    // stops at the test above, and the group's handler runs once.
    itemIndex_ = index;
    if (index < 0) {
        // Only an item that becomes checked clicks the group.
        for (RadioButton* button : buttons_)
            button->setChecked(false);
        // The buttons' own handlers don't run either, since only a change to checked runs them.
        return;
    }
    buttons_[static_cast<size_t>(index)]->setChecked(true);
    runGuarded([this] {
        if (onClick)
            onClick(*this);
    });
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    GroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::changeEvent(QEvent* event)
{
    GroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        arrangeButtons();
}

void RadioGroup::arrangeButtons()
{
    // Columns of equal width, rows of equal height below the caption.
    const int count = static_cast<int>(buttons_.size());
    if (count == 0)
        return;
    // Items fill each column top to bottom: 5 items in 2 columns give 3 per column, so item 3
    // opens the second column at its first row.
    const int perColumn = (count + columns_ - 1) / columns_;
    const int buttonWidth = (width() - 10) / columns_;
    const int textHeight = QFontMetrics(font()).height();
    const int free = height() - textHeight - 5;
    const int buttonHeight = free / perColumn;
    // A 100-pixel box with a 13-pixel text line leaves 82 pixels; 3 rows give 27 each and 1 spare,
    // of which 0 goes on top, so the rows start at 14.
    const int topMargin = textHeight + 1 + (free % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        // Column x starts 8 pixels in: width 210 in 2 columns gives 100-pixel columns at 8 and
        // 108.
        buttons_[static_cast<size_t>(i)]->setGeometry((i / perColumn) * buttonWidth + 8,
                                                      (i % perColumn) * buttonHeight + topMargin,
                                                      buttonWidth, buttonHeight);
    }
}

// ---- ComboBox

ComboBox::ComboBox(const QStringList& items, int itemIndex, QWidget* parent, const QString& name)
    : QComboBox(parent)
{
    setObjectName(name);
    setEditable(false);
    setMaxVisibleItems(8);
    addItems(items);
    setCurrentIndex(itemIndex);
    // activated comes only from the user's pick, even a pick of the item already selected;
    // setCurrentIndex does not send it.
    connect(this, &QComboBox::activated, this, [this] {
        runGuarded([this] {
            if (onChange)
                onChange(*this);
        });
    });
}

// ---- Edit

Edit::Edit(const QString& text, QWidget* parent, const QString& name) : QLineEdit(text, parent)
{
    setObjectName(name);
}

void Edit::keyPressEvent(QKeyEvent* event)
{
    // Keys without text, such as the arrows, and edits without a handler take the default path.
    if (!onKeyPress || event->text().isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar typed = event->text().at(0);
    QChar key = typed;
    runGuarded([&] { onKeyPress(*this, key); });
    // A null character from the handler swallows the key, so the base class never sees it.
    if (key.isNull()) {
        event->accept();
        return;
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A copy of the event with the replaced text and the same key code, so the base inserts the
    // new character.
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key), event->isAutoRepeat(),
                      static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&changed);
    // The original event takes the copy's acceptance, so its propagation follows what the base
    // did.
    event->setAccepted(changed.isAccepted());
}

void Edit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    if (event->isAutoRepeat() || !onKeyUp)
        return;
    runGuarded([&] { onKeyUp(*this, event->key(), event->modifiers()); });
}

// ---- Button

Button::Button(const QString& caption, QWidget* parent, const QString& name) : QPushButton(caption, parent)
{
    setObjectName(name);
    // A focused button doesn't become the default button for Enter.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        runGuarded([this] {
            if (onClick)
                onClick(*this);
        });
    });
}

// ---- Image

Image::Image(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
}

void Image::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void Image::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click; any other press disarms it.
    clickArmed_ = event->button() == Qt::LeftButton;
    runGuarded([&] {
        if (onMouseDown)
            onMouseDown(*this, event->button(), event->modifiers(), event->position().toPoint());
    });
}

void Image::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click gives no further click.
    clickArmed_ = false;
    runGuarded([&] {
        if (onMouseDown)
            onMouseDown(*this, event->button(), event->modifiers(), event->position().toPoint());
    });
}

void Image::mouseReleaseEvent(QMouseEvent* event)
{
    // The click handler may destroy this control; the guard pointer then turns null and onMouseUp
    // is skipped.
    QPointer<Image> self(this);
    if (event->button() == Qt::LeftButton && clickArmed_) {
        // Disarmed before the handler runs, so one press gives at most one click.
        clickArmed_ = false;
        // Releasing outside the control cancels the click.
        if (rect().contains(event->position().toPoint())) {
            runGuarded([this] {
                if (onClick)
                    onClick(*this);
            });
        }
    }
    if (!self)
        return;
    runGuarded([&] {
        if (onMouseUp)
            onMouseUp(*this, event->button(), event->modifiers(), event->position().toPoint());
    });
}

// ---- Label

Label::Label(const QString& caption, QWidget* parent, const QString& name) : QLabel(caption, parent)
{
    setObjectName(name);
    adjustSize();
}

void Label::setCaption(const QString& caption)
{
    setText(caption);
    adjustSize();
}

void Label::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

// ---- ProgressBar

ProgressBar::ProgressBar(QWidget* parent, const QString& name) : QProgressBar(parent)
{
    setObjectName(name);
    setTextVisible(false);
    apply();
}

void ProgressBar::setMin(int value)
{
    min_ = value;
    apply();
}

void ProgressBar::setMax(int value)
{
    max_ = value;
    apply();
}

void ProgressBar::setPosition(int value)
{
    position_ = value;
    apply();
}

void ProgressBar::apply()
{
    // Qt shows a busy bar for an empty range; the class library an empty one.
    if (max_ <= min_) {
        // An empty or reversed range, such as min 0 and max 0, shows the range 0 to 1 at 0, which
        // is an empty bar.
        setRange(0, 1);
        setValue(0);
        return;
    }
    setRange(min_, max_);
    // Only the shown value is clamped: position 150 with max 100 shows a full bar while position()
    // still returns 150.
    setValue(qBound(min_, position_, max_));
}

// ---- StatusBar

StatusBar::StatusBar(QWidget* parent, const QString& name) : QStatusBar(parent)
{
    setObjectName(name);
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
    panel_ = new QLabel(this);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(panel_, 1);
}

QString StatusBar::simpleText() const
{
    return panel_->text();
}

void StatusBar::setSimpleText(const QString& text)
{
    panel_->setText(text);
}

// ---- MenuItem

MenuItem::MenuItem(QMenu* menu, const QString& name, const QString& caption) : QAction(caption, menu), menu_(menu)
{
    setObjectName(name);
    // "-" makes a separator line; a text would show on it as a section title.
    if (caption == QLatin1String("-")) {
        setSeparator(true);
        setText(QString());
    }
    menu->addAction(this);
    connect(this, &QAction::triggered, this, [this](bool checked) { picked(checked); });
}

void MenuItem::setRadioItem(int groupIndex)
{
    radioItem_ = true;
    groupIndex_ = groupIndex;
    setCheckable(true);
}

void MenuItem::setChecked(bool checked)
{
    QAction::setChecked(checked);
    if (!checked || !radioItem_)
        return;
    for (QAction* action : menu_->actions()) {
        auto* other = qobject_cast<MenuItem*>(action);
        // Other items change through QAction's own setChecked, so this loop doesn't recurse into
        // their group handling and runs no handler.
        if (other && other != this && other->radioItem_ && other->groupIndex_ == groupIndex_)
            other->QAction::setChecked(false);
    }
}

// Qt flips a checkable action before it sends triggered. Setting it back to !checkedByQt undoes
// that, so an unchecked item the user picks stays unchecked until its onClick checks it.
void MenuItem::picked(bool checkedByQt)
{
    // A pick does not check the item by itself; its handler does.
    if (isCheckable())
        QAction::setChecked(!checkedByQt);
    runGuarded([this] {
        if (onClick)
            onClick(*this);
    });
}

// ---- ImageList

ImageList::ImageList(int width, int height, QObject* parent, const QString& name)
    : QObject(parent), width_(width), height_(height)
{
    setObjectName(name);
}
