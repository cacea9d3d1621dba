// The open and save dialogs as Qt shows them. A timer answers each dialog
// once it is up, as a user would.

#include "temp_folder.h"
#include "dialogs.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <functional>
#include <optional>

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
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.qtBoxes << box->text();
                box->done(QMessageBox::Ok);
            } else if (auto* qt = qobject_cast<QFileDialog*>(modal)) {
                if (seen.up) {
                    qt->reject();
                    return;
                }
                seen.up = true;
                seen.folder = qt->directory().absolutePath();
                seen.name = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                answer(*qt);
            }
        });
        poll.start(1);
        chosen = dialog.execute();
        return seen;
    }

    // Types `name` into the file name box and clicks Open or Save.
    static std::function<void(QFileDialog&)> type(const QString& name)
    {
        return [name](QFileDialog& qt) {
            qt.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            auto* buttons = qt.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->click();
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
