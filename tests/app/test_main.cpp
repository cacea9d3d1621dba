// The windows need an application object; no test may ever reach a real,
// blocking box.

#include "board_library.h"
#include "recording_dialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Stands in whenever a test has not installed its own recorder.
class UnexpectedDialogs final : public RecordingDialogs {
public:
    void message(const QString& text) override { fail("message", text); }
    void error(const QString& text, const QString&) override { fail("error box", text); }
    bool question(const QString& text, const QString&) override { return fail("question", text), false; }
    void exception(const QString& text) override { fail("exception box", text); }
    std::optional<QString> openFileName(const FileDialog& d) override { return fail("open dialog", d.objectName()), std::nullopt; }
    std::optional<QString> saveFileName(const FileDialog& d) override { return fail("save dialog", d.objectName()), std::nullopt; }
    int execModal(QDialog& d) override { return fail("modal dialog", d.objectName()), 2; }

private:
    static void fail(const char* what, const QString& text)
    {
        ADD_FAILURE() << "unexpected " << what << ": " << text.toStdString();
    }
};

} // namespace

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    // The build lists the tests to register them, without the tests' runtime folder: an
    // application made then would leave $TMPDIR/runtime-USER behind.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    UnexpectedDialogs unexpected;
    setDialogs(&unexpected);
    // No test reaches a library, and through it the machine's serial ports,
    // unless it chooses one.
    BoardLibrary::setFiles({});
    const int result = RUN_ALL_TESTS();
    setDialogs(nullptr);
    return result;
}
