// The whole program, started through its own entry with the real link library next to
// this executable, driven as a user drives it, and checked from the simulated board's side.
// Each test is one run of the program and needs a process of its own: the entry keeps its
// windows in globals.
#pragma once

#include "packet_text.h"
#include "qt_file_dialogs.h"
#include "temp_folder.h"
#include "entry.h"
#include "main.h"
#include "recording_dialogs.h"
#include "qt_print.h"
#include "user_input.h"

#include "board_sim.h"
#include "port_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace wholeprogram {

namespace fs = std::filesystem;
using Kind = RecordingDialogs::Kind;
using Shown = RecordingDialogs::Shown;
using Requests = std::vector<std::string>;

const QString title = QStringLiteral("Vexo control application");
const Shown openDialog{Kind::OpenFile, QStringLiteral("OpenDialog1"), QString()};
const Shown saveDialog{Kind::SaveFile, QStringLiteral("SaveDialog1"), QString()};

inline std::string codecWrite(int reg, int value)
{
    return packet({0x00, 0x01, 0x46, reg, value});
}
inline std::string codecRead(int reg)
{
    return packet({0x10, 0x01, 0x46, reg, 1, 0});
}

inline Requests wire(const boardsim::Board& board)
{
    Requests lines;
    for (const auto& r : board.requests())
        lines.push_back(r.hex());
    return lines;
}

using testsupport::QtShowing;
using testsupport::typeAndAccept;

// Runs the action with Qt's dialogs in place of the recorder; see answerQtDialogs.
inline QtShowing withQtDialogs(const std::function<void()>& action, const std::function<void(QFileDialog&)>& answer)
{
    Dialogs* recorder = setDialogs(nullptr);
    const QtShowing seen = testsupport::answerQtDialogs(action, answer);
    setDialogs(recorder);
    return seen;
}

inline void cancel(QFileDialog& dialog)
{
    dialog.reject();
}

class WholeProgram : public ::testing::Test {
protected:
    using Step = std::function<void(TForm1&)>;

    std::string file(const char* name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }

    // Starts the program as its main() does, with the given command line
    // after the program's name, and runs the user's steps, one per turn of
    // its event loop; the last step should end the program.  Gives what the
    // entry returned.
    int runProgram(const std::vector<Step>& steps, std::vector<std::string> commandLine = {})
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        commandLine.insert(commandLine.begin(), "Vexo5120A");
        std::vector<char*> argv;
        for (std::string& argument : commandLine)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ApplicationArguments arguments(static_cast<int>(commandLine.size()), argv.data());
        QApplication application(arguments.count(), arguments.values());

        std::size_t next = 0;
        std::function<void()> turn = [&] {
            if (next >= steps.size())
                return;
            // The entry paints its windows before the loop runs, and timers
            // fire there too: the user comes once the loop has taken over.
            if (QThread::currentThread()->loopLevel() == 0) {
                QTimer::singleShot(0, &application, turn);
                return;
            }
            if (!Form1) {
                ADD_FAILURE() << "no main window at step " << next;
                return;
            }
            SCOPED_TRACE("step " + std::to_string(next));
            steps[next++](*Form1);
            QTimer::singleShot(0, &application, turn);
        };
        QTimer::singleShot(0, &application, turn);

        // A program that hangs fails instead of blocking the run.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &application, [&] {
            ADD_FAILURE() << "the program did not end within 60 s, at step " << next;
            QCoreApplication::quit();
        });
        watchdog.start(std::chrono::seconds(60));

        const int result = runApplication();
        EXPECT_EQ(next, steps.size()) << "the program ended before every step ran";
        return result;
    }

    ScopedRecordingDialogs dialogs;
    boardsim::PortFolder ports;
    testsupport::TempFolder folder;
    fs::path dir = folder.path();
    // The power-sequence files are looked up in the current folder when the
    // main window is created, so the folder is the program's from the start.
    testsupport::CurrentFolder current{dir};
};

} // namespace wholeprogram
