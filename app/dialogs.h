#pragma once

// Every box and file dialog of the program, behind one interface that tests replace.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QPair>
#include <memory>
#include <optional>

class QDialog;
class QMessageBox;
class QWidget;

// The application title: caption of the plain message box and of the
// exception box.  Until the program entry sets it, the executable's name.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// Settings of an open or save dialog; the dialog itself is shown through
// Dialogs so that tests can answer it.
class FileDialog : public QObject {
    Q_OBJECT
public:
    enum class Kind { Open, Save };
    using Filter = QPair<QString, QString>; // description, pattern

    FileDialog(Kind kind, const QString& name, QVector<Filter> filters, QString defaultExt,
               QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    const QVector<Filter>& filters() const { return filters_; }
    const QString& defaultExt() const { return defaultExt_; }
    // The name last chosen; the next showing starts from it.
    QString fileName;

    // Shows the dialog; on OK stores the chosen name, with the default
    // extension added when it has none (when opening, only when it names no
    // existing file), and returns true.
    bool execute();

private:
    Kind kind_;
    QVector<Filter> filters_;
    QString defaultExt_;
};

// Every box and modal dialog of the program goes through here.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Plain box: no icon, OK, application title as caption.
    virtual void message(const QString& text) = 0;
    // Error icon, OK.
    virtual void error(const QString& text, const QString& caption) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool question(const QString& text, const QString& caption) = 0;
    // The exception box; text as shown (full stop already applied).
    virtual void exception(const QString& text) = 0;
    // The chosen file name as typed, or nothing when cancelled.
    virtual std::optional<QString> openFileName(const FileDialog& dialog) = 0;
    virtual std::optional<QString> saveFileName(const FileDialog& dialog) = 0;
    // Shows a dialog modally and gives its modal result.
    virtual int execModal(QDialog& dialog) = 0;
};

Dialogs& dialogs();
// Gives the one replaced; nullptr stands for the boxes of Qt.
Dialogs* setDialogs(Dialogs* replacement);

// The boxes that the Qt implementation shows, built but not shown.
enum class BoxKind { Message, Error, Question, Exception };
std::unique_ptr<QMessageBox> makeMessageBox(BoxKind kind, const QString& text,
                                            const QString& caption, QWidget* owner = nullptr);
// Qt's filter string: "CSV (*.csv);;All Files (*)".  "*.*" stands for every
// file, as on the platform the program was written for.
QString qtFilterString(const QVector<FileDialog::Filter>& filters);
