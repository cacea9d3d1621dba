#pragma once

// The page control: tab pages whose tabs wrap onto several rows.

#include "controls.h"

#include <QWidget>

#include <vector>

// One page of a PageControl, in the usual dialog face colour.
class TabSheet : public QWidget {
    Q_OBJECT
public:
    TabSheet(QWidget* parent, const QString& name, const QString& caption);

    const QString& caption() const { return caption_; }

private:
    QString caption_;
};

// Pages with tabs that wrap onto several rows when they do not fit in one;
// the row of the active tab sits next to the pages and the other rows
// follow it in cyclic order.
class PageControl : public QWidget, public Tagged {
    Q_OBJECT
public:
    PageControl(QWidget* parent, const QString& name);

    TabSheet* addPage(const QString& name, const QString& caption);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet* page(int index) const { return pages_.at(static_cast<size_t>(index)); }

    int activePageIndex() const { return active_; }
    TabSheet* activePage() const { return active_ < 0 ? nullptr : page(active_); }
    void setActivePageIndex(int index);
    void setActivePage(TabSheet* page);

    int tabRowCount() const { return rowCount_; }
    QRect tabRect(int index) const { return tabRects_.at(static_cast<size_t>(index)); }
    // Where the pages sit, in this control's coordinates.
    QRect pageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void layoutTabs();
    static constexpr int tabPadding = 6;
    int tabWidth(int index) const;
    int rowHeight() const;
    int tabsHeight() const { return 2 + rowCount_ * rowHeight(); }

    std::vector<TabSheet*> pages_;
    std::vector<QRect> tabRects_;
    std::vector<int> tabRow_;
    int active_ = -1;
    int rowCount_ = 1;
};
