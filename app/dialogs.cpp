#include "dialogs.h"

#include "core/file_name.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>

#include <utility>

namespace {

QString& titleStore()
{
    static QString title;
    return title;
}

// Qt tells a file's type, for the dialog's icons and Type column, from its
// first bytes as well as its name; reading a file such as /proc/kmsg blocks
// the window for good. Here the name alone decides.
class NameOnlyIcons final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(info);
        return QIcon::fromTheme(byName(info).iconName(), icon(File));
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType byName(const QFileInfo& info) const
    {
        return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimes_;
};

// Where a showing starts, and the name filled in: the name last chosen in
// this dialog, in its folder while that is there; else the current folder.
// Never the folder Qt remembers, which it shares among all its dialogs.
struct StartingPoint {
    QString folder;
    QString name;
};

StartingPoint startingPoint(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (!fileName.isEmpty() && file.absoluteDir().exists())
        return {file.absolutePath(), file.absoluteFilePath()};
    return {QDir::currentPath(), file.fileName()};
}

class QtDialogs final : public Dialogs {
public:
    void message(const QString& text) override { exec(BoxKind::Message, text, applicationTitle()); }
    void error(const QString& text, const QString& caption) override { exec(BoxKind::Error, text, caption); }
    bool question(const QString& text, const QString& caption) override
    {
        return exec(BoxKind::Question, text, caption) == QMessageBox::Yes;
    }
    void exception(const QString& text) override { exec(BoxKind::Exception, text, applicationTitle()); }

    std::optional<QString> openFileName(const FileDialog& d) override { return run(d, QFileDialog::AcceptOpen); }
    std::optional<QString> saveFileName(const FileDialog& d) override { return run(d, QFileDialog::AcceptSave); }

    int execModal(QDialog& dialog) override { return dialog.exec(); }

private:
    static int exec(BoxKind kind, const QString& text, const QString& caption)
    {
        auto box = makeMessageBox(kind, text, caption, QApplication::activeWindow());
        return box->exec();
    }

    static std::optional<QString> run(const FileDialog& d, QFileDialog::AcceptMode mode)
    {
        // Outlives the dialog, which does not own it.
        NameOnlyIcons icons;
        // Given its folder from the start, the dialog never visits the one
        // that Qt remembers.
        const StartingPoint start = startingPoint(d.fileName);
        QFileDialog dialog(QApplication::activeWindow(), QString(), start.folder);
        // A platform's own dialog has its own memory of folders, and may
        // refuse a name that is no file.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setIconProvider(&icons);
        dialog.setAcceptMode(mode);
        // Also when opening, the name comes back as typed: the caller tells
        // the user when no such file exists.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(qtFilterString(d.filters()));
        // Qt adds it to any name without a dot, also to an existing file's
        // name when opening; FileDialog::execute adds it where it belongs.
        if (mode == QFileDialog::AcceptSave)
            dialog.setDefaultSuffix(d.defaultExt());
        // Overwriting is asked by the save commands themselves.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!start.name.isEmpty())
            dialog.selectFile(start.name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
};

QtDialogs& qtDialogs()
{
    static QtDialogs instance;
    return instance;
}

Dialogs* current = nullptr;

} // namespace

QString applicationTitle()
{
    if (titleStore().isEmpty())
        return QCoreApplication::applicationName();
    return titleStore();
}

void setApplicationTitle(const QString& title)
{
    titleStore() = title;
}

FileDialog::FileDialog(Kind kind, const QString& name, QVector<Filter> filters, QString defaultExt,
                       QObject* parent)
    : QObject(parent), kind_(kind), filters_(std::move(filters)), defaultExt_(std::move(defaultExt))
{
    setObjectName(name);
}

bool FileDialog::execute()
{
    const auto chosen = kind_ == Kind::Open ? dialogs().openFileName(*this) : dialogs().saveFileName(*this);
    if (!chosen)
        return false;
    const std::string chosenName = QFile::encodeName(*chosen).toStdString();
    const std::string extension = QFile::encodeName(defaultExt_).toStdString();
    const std::string name = kind_ == Kind::Open ? openedFileName(chosenName, extension)
                                                 : withDefaultExtension(chosenName, extension);
    fileName = QFile::decodeName(name.c_str());
    return true;
}

Dialogs& dialogs()
{
    return current ? *current : qtDialogs();
}

Dialogs* setDialogs(Dialogs* replacement)
{
    return std::exchange(current, replacement);
}

std::unique_ptr<QMessageBox> makeMessageBox(BoxKind kind, const QString& text, const QString& caption,
                                            QWidget* owner)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    switch (kind) {
    case BoxKind::Message:
        box->setIcon(QMessageBox::NoIcon);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Error:
    case BoxKind::Exception:
        box->setIcon(QMessageBox::Critical);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Question:
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    return box;
}

QString qtFilterString(const QVector<FileDialog::Filter>& filters)
{
    QStringList parts;
    for (const auto& [description, pattern] : filters)
        parts << QStringLiteral("%1 (%2)").arg(description, pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    return parts.join(QStringLiteral(";;"));
}
