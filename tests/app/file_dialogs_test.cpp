// The open and save dialogs as Qt shows them: where they start, what they
// give back, and that they never read a file to show it. A timer answers
// each dialog once it is up, as a user would.

#include "qt_file_dialogs.h"
#include "temp_folder.h"
#include "dialogs.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLineEdit>
#include <QSettings>
#include <QUrl>

#include <fstream>
#include <functional>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Qt keeps its dialogs' state, the last folder among it, in a settings
// file of the user's; the tests keep theirs in a folder of their own.
const fs::path& qtSettingsFolder()
{
    static testsupport::TempFolder folder;
    return folder.path();
}

QString qstr(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

class RealFileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qstr(qtSettingsFolder()));
        fs::create_directories(dir / "current");
        fs::create_directories(dir / "elsewhere");
        current.emplace(dir / "current");
        previous = setDialogs(nullptr);
    }
    void TearDown() override
    {
        setDialogs(previous);
        current.reset();
    }

    // What the user saw of one showing.
    struct Seen {
        bool up = false;
        QString folder;       // where the dialog started
        QString name;         // the name already filled in
        QStringList qtBoxes;  // boxes Qt itself put up over the dialog
    };

    // Shows the dialog through the program's own call. `answer` acts on
    // Qt's dialog once it is up; should Qt keep it up after that, the user
    // gives up and cancels.
    Seen show(FileDialog& dialog, bool& chosen, const std::function<void(QFileDialog&)>& answer)
    {
        Seen seen;
        const testsupport::QtShowing showing = testsupport::answerQtDialogs(
            [&] { chosen = dialog.execute(); },
            [&](QFileDialog& qt) {
                seen.folder = qt.directory().absolutePath();
                seen.name = qt.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                answer(qt);
            });
        seen.up = showing.fileDialogs > 0;
        seen.qtBoxes = showing.boxes;
        return seen;
    }

    static std::function<void(QFileDialog&)> type(const QString& name) { return testsupport::typeAndAccept(name); }

    // Shows every file, picks `name` among them and clicks Open or Save.
    static std::function<void(QFileDialog&)> pickAmongAllFiles(const QString& name)
    {
        return [name](QFileDialog& qt) {
            for (const QString& filter : qt.nameFilters())
                if (filter.endsWith(QLatin1String("(*)")))
                    qt.selectNameFilter(filter);
            qt.selectFile(name);
            testsupport::clickAccept(qt);
        };
    }

    static FileDialog openDialog() { return {FileDialog::Kind::Open, QStringLiteral("OpenDialog1"), csv("All Files"), "csv"}; }
    static FileDialog saveDialog() { return {FileDialog::Kind::Save, QStringLiteral("SaveDialog1"), csv("All files"), "csv"}; }
    static QVector<FileDialog::Filter> csv(const char* all)
    {
        return {{QStringLiteral("CSV"), QStringLiteral("*.csv")}, {QLatin1String(all), QStringLiteral("*.*")}};
    }

    testsupport::TempFolder folder;
    fs::path dir = folder.path();
    std::optional<testsupport::CurrentFolder> current;
    Dialogs* previous = nullptr;
};

} // namespace

TEST_F(RealFileDialogs, TheOpenDialogGivesBackATypedNameThatNamesNoFile)
{
    FileDialog open = openDialog();
    bool chosen = false;
    const Seen seen = show(open, chosen, type(QStringLiteral("missing")));
    ASSERT_TRUE(seen.up);
    EXPECT_EQ(seen.qtBoxes, QStringList()) << "the script runner says \"File not exist.\", not Qt";
    EXPECT_TRUE(chosen);
    EXPECT_EQ(open.fileName, qstr(dir / "current" / "missing.csv"));
}

TEST_F(RealFileDialogs, TheOpenDialogKeepsTheNameOfAnExistingFileWithoutExtension)
{
    std::ofstream(dir / "current" / "notes") << "0x49, 0xFF\r\n";
    const struct {
        const char* what;
        bool open;
        std::function<void(QFileDialog&)> answer;
        fs::path result;
    } cases[] = {
        {"picked", true, pickAmongAllFiles(QStringLiteral("notes")), dir / "current" / "notes"},
        {"typed", true, type(QStringLiteral("notes")), dir / "current" / "notes"},
        // Saving names the file to write: the extension is added as before.
        {"saved", false, type(QStringLiteral("notes")), dir / "current" / "notes.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialog dialog = c.open ? openDialog() : saveDialog();
        bool chosen = false;
        const Seen seen = show(dialog, chosen, c.answer);
        ASSERT_TRUE(seen.up);
        EXPECT_EQ(seen.qtBoxes, QStringList());
        EXPECT_TRUE(chosen);
        EXPECT_EQ(dialog.fileName, qstr(c.result));
    }
}

TEST_F(RealFileDialogs, EachStartsInTheCurrentFolderUntilAFileIsChosenInIt)
{
    // What Qt remembers from earlier runs, and from this one.
    {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.setValue(QStringLiteral("FileDialog/lastVisited"), QUrl::fromLocalFile(qstr(dir / "elsewhere")));
        qt.setValue(QStringLiteral("FileDialog/history"), QStringList{QUrl::fromLocalFile(qstr(dir / "elsewhere")).toString()});
    }
    FileDialog save = saveDialog();
    bool chosen = false;
    Seen seen = show(save, chosen, type(qstr(dir / "elsewhere" / "snap.csv")));
    EXPECT_EQ(seen.folder, qstr(dir / "current"));
    EXPECT_EQ(seen.name, QString());
    ASSERT_TRUE(chosen);

    // That dialog starts at its file; another one has had no file yet.
    seen = show(save, chosen, [](QFileDialog& qt) { qt.reject(); });
    EXPECT_EQ(seen.folder, qstr(dir / "elsewhere"));
    EXPECT_EQ(seen.name, QStringLiteral("snap.csv"));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(save.fileName, qstr(dir / "elsewhere" / "snap.csv")) << "kept when cancelled";

    FileDialog open = openDialog();
    seen = show(open, chosen, [](QFileDialog& qt) { qt.reject(); });
    EXPECT_EQ(seen.folder, qstr(dir / "current"));

    // With its folder gone, the file's name is kept in the current folder.
    fs::remove_all(dir / "elsewhere");
    seen = show(save, chosen, [](QFileDialog& qt) { qt.reject(); });
    EXPECT_EQ(seen.folder, qstr(dir / "current"));
    EXPECT_EQ(seen.name, QStringLiteral("snap.csv"));
}

TEST_F(RealFileDialogs, NoFileIsReadToShowItsIconOrType)
{
    // A name that tells no type: Qt would look at the first bytes.
    const fs::path notes = dir / "current" / "notes";
    std::ofstream(notes) << "0x49, 0xFF\r\n";
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir / "current").c_str(), IN_OPEN), 0);

    FileDialog open = openDialog();
    bool chosen = false;
    QString type;
    show(open, chosen, [&](QFileDialog& qt) {
        EXPECT_TRUE(qt.testOption(QFileDialog::DontUseNativeDialog));
        const QFileInfo info(qstr(notes));
        qt.iconProvider()->icon(info);
        type = qt.iconProvider()->type(info);
        qt.reject();
    });
    EXPECT_FALSE(type.isEmpty());

    alignas(inotify_event) char buffer[4096];
    QStringList opened;
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                opened << QString::fromLocal8Bit(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_FALSE(opened.contains(QStringLiteral("notes"))) << opened.join(' ').toStdString();
}
