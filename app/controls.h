#pragma once

// Controls standing for those of the class library the program was designed
// with.  Each carries a Tag and std::function handler slots that the main
// window binds.  The rules of when a handler runs are those of that library:
//  - a track bar runs onChange when its position changes (after clamping), by
//    the user or by code, and once more at the end of each user move;
//  - a check box runs onClick on every change of state, by the user or code;
//  - a radio group runs onClick when another item becomes selected;
//  - a radio button runs onClick only when it becomes checked, and checking it
//    unchecks its sibling radio buttons without their handlers;
//  - a combo box runs onChange only when the user picks an item;
//  - setting an edit's text runs nothing;
//  - a menu radio item runs onClick on every pick by the user; checking it
//    from code runs nothing and unchecks the other items of its group.
// Disabled and hidden controls follow the same rules for changes by code.
// Every handler runs inside runGuarded().

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>

#include <functional>
#include <vector>

class QMenu;

// The class library's Tag: a free number per control.
struct Tagged {
    int tag = 0;
    virtual ~Tagged() = default;
};

// Tag of a control or menu item; 0 for anything without one.
int tagOf(const QObject* object);

// Qt gives Enter as two keys: the main one and the keypad one.
inline bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A vertical bar has its minimum at the top.  Right, Down and Page Down
// raise the position, Left, Up and Page Up lower it, in either orientation.
class TrackBar : public QSlider, public Tagged {
    Q_OBJECT
public:
    TrackBar(Qt::Orientation orientation, QWidget* parent, const QString& name);

    int position() const { return value(); }
    // Clamped to the range; runs onChange when the position changes.
    void setPosition(int position) { setValue(position); }

    std::function<void(TrackBar&)> onChange;

    // The closing notification of a user's move: repeats the position.
    void endUserMove();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void changed();
    bool pagePress_ = false;
};

class CheckBox : public QCheckBox, public Tagged {
    Q_OBJECT
public:
    CheckBox(const QString& caption, QWidget* parent, const QString& name);

    std::function<void(CheckBox&)> onClick;
};

class RadioButton : public QRadioButton, public Tagged {
    Q_OBJECT
public:
    RadioButton(const QString& caption, QWidget* parent, const QString& name);

    std::function<void(RadioButton&)> onClick;

protected:
    // A click on a checked button changes nothing.
    void nextCheckState() override;

private:
    void toggledTo(bool checked);
};

// Group box drawn as the class library draws it: frame line at half the text
// height, caption over the line; children placed from the box's top-left.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    GroupBox(const QString& caption, QWidget* parent, const QString& name = QString());

protected:
    void paintEvent(QPaintEvent* event) override;
};

class RadioGroup : public GroupBox, public Tagged {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent,
               const QString& name);

    int itemIndex() const { return itemIndex_; }
    // Runs onClick when an item becomes selected; -1 unchecks every item
    // and runs nothing.
    void setItemIndex(int index);
    QStringList items() const;
    int columns() const { return columns_; }
    RadioButton* itemButton(int index) const { return buttons_.at(static_cast<size_t>(index)); }

    std::function<void(RadioGroup&)> onClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrangeButtons();
    std::vector<RadioButton*> buttons_;
    int columns_;
    int itemIndex_ = -1;
};

// Drop-down list: the user picks, nobody types.
class ComboBox : public QComboBox, public Tagged {
    Q_OBJECT
public:
    ComboBox(const QStringList& items, int itemIndex, QWidget* parent, const QString& name);

    int itemIndex() const { return currentIndex(); }
    // Runs nothing; an index without an item leaves no item selected.
    void setItemIndex(int index) { setCurrentIndex(index); }

    std::function<void(ComboBox&)> onChange;
};

class Edit : public QLineEdit, public Tagged {
    Q_OBJECT
public:
    Edit(const QString& text, QWidget* parent, const QString& name);

    // A typed character; the handler may change it, 0 swallows it.
    std::function<void(Edit&, QChar& key)> onKeyPress;
    // A released key (Qt key code), not sent for auto-repeat.
    std::function<void(Edit&, int key, Qt::KeyboardModifiers shift)> onKeyUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

class Button : public QPushButton, public Tagged {
    Q_OBJECT
public:
    Button(const QString& caption, QWidget* parent, const QString& name);

    std::function<void(Button&)> onClick;
};

// Picture control: draws its picture unscaled from the top-left corner and
// serves as a button through its mouse events.  Takes no keyboard focus.
class Image : public QWidget, public Tagged {
    Q_OBJECT
public:
    Image(QWidget* parent, const QString& name);

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

    using MouseHandler = std::function<void(Image&, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;
    std::function<void(Image&)> onClick;
    MouseHandler onMouseDown;
    MouseHandler onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    bool clickArmed_ = false;
};

// Label that sizes itself to its caption.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(const QString& caption, QWidget* parent, const QString& name = QString());

    QString caption() const { return text(); }
    void setCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;
};

// Progress bar with the class library's Min, Max and Position; an empty range
// shows an empty bar.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    ProgressBar(QWidget* parent, const QString& name);

    int min() const { return min_; }
    int max() const { return max_; }
    int position() const { return position_; }
    void setMin(int value);
    void setMax(int value);
    void setPosition(int value);

private:
    void apply();
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};

// Status bar with one simple text panel.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    StatusBar(QWidget* parent, const QString& name);

    QString simpleText() const;
    void setSimpleText(const QString& text);

private:
    QLabel* panel_;
};

class MenuItem : public QAction, public Tagged {
    Q_OBJECT
public:
    MenuItem(QMenu* menu, const QString& name, const QString& caption);

    // Makes the item a radio item of the given group in its menu.
    void setRadioItem(int groupIndex);
    bool radioItem() const { return radioItem_; }
    int groupIndex() const { return groupIndex_; }

    // Runs no handler; checking a radio item unchecks the other items of
    // its menu with the same group index.
    void setChecked(bool checked);

    std::function<void(MenuItem&)> onClick;

private:
    void picked(bool checkedByQt);
    QMenu* menu_;
    bool radioItem_ = false;
    int groupIndex_ = 0;
};

// Pictures of one size, kept in order.
class ImageList : public QObject {
    Q_OBJECT
public:
    ImageList(int width, int height, QObject* parent, const QString& name);

    int width() const { return width_; }
    int height() const { return height_; }
    int count() const { return static_cast<int>(pictures_.size()); }
    void add(const QPixmap& picture) { pictures_.push_back(picture); }
    const QPixmap& picture(int index) const { return pictures_.at(static_cast<size_t>(index)); }

private:
    int width_;
    int height_;
    std::vector<QPixmap> pictures_;
};
