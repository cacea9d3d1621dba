// A user at Qt's own file dialogs and boxes: a timer acts on each one once it is up.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace testsupport {

// What the user met while the action ran.
struct QtShowing {
    int fileDialogs = 0;
    QStringList boxes;  // Qt's boxes, noted and closed with OK
};

// Runs the action (which shows Qt's dialogs). `answer` acts on each file dialog as it comes
// up; should a dialog stay up after that, the user gives up and cancels it.
inline QtShowing answerQtDialogs(const std::function<void()>& action,
                                 const std::function<void(QFileDialog&)>& answer)
{
    QtShowing seen;
    QFileDialog* answered = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.boxes << box->text();
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (dialog == answered) {
                dialog->reject();
                return;
            }
            answered = dialog;
            ++seen.fileDialogs;
            answer(*dialog);
        }
    });
    poll.start(1);
    action();
    return seen;
}

// Clicks Open or Save.
inline void clickAccept(QFileDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->click();
}

// Types the name into the file name box and clicks Open or Save.
inline std::function<void(QFileDialog&)> typeAndAccept(const QString& name)
{
    return [name](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        clickAccept(dialog);
    };
}

}  // namespace testsupport
