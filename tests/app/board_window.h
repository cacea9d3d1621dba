#pragma once

// The main window started up as the program starts it, against a library
// file of the test's choosing and simulated boards on COMn links in a
// folder of their own.

#include "packet_text.h"
#include "about.h"
#include "board_library.h"
#include "main.h"
#include "recording_dialogs.h"
#include "splash.h"

#include "board_sim.h"
#include "port_folder.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using boardsim::PortFolder;


// The set-up packets that _init sends for the application's table, with
// the codec entry of the given kind.
inline std::vector<std::string> setupPackets(int codecKind)
{
    const int kinds[deviceCount] = {codecKind, kindCommand, 0, 0, 0, 0, kindRegisterOnly, 0};
    std::vector<std::string> packets;
    for (int k = 0; k < deviceCount; ++k)
        packets.push_back(packet({0x50 + k, 0x00, kinds[k]}));
    return packets;
}

// Writes of the board's interface registers and of the codec on I2C.
inline std::string interfaceWrite(int reg, int value)
{
    return packet({0xAF, 0x00, reg, value});
}
inline std::string codecWrite(int reg, int value)
{
    return packet({deviceCodec, kindIic, 0x46, reg & 0xFF, value & 0xFF});
}
inline std::string codecRead(int reg)
{
    return packet({0x10 | deviceCodec, kindIic, 0x46, reg, 1, 0});
}

class BoardWindow : public ::testing::Test {
protected:
    // As the program entry sets them before it creates the main window.
    void SetUp() override
    {
        savedTitle_ = applicationTitle();
        setApplicationTitle(QStringLiteral("Vexo control application"));
        SplashForm = &splash;
        AboutDialog = &about;
    }
    void TearDown() override
    {
        if (form)
            form->close();
        form.reset();
        Form1 = nullptr;
        AboutDialog = nullptr;
        SplashForm = nullptr;
        BoardLibrary::setFiles({});
        setApplicationTitle(savedTitle_);
    }

    // The main window, created to take the given library file.
    TForm1& create(const std::string& library)
    {
        BoardLibrary::setFiles({library});
        form = std::make_unique<TForm1>();
        // As the program entry holds it; the refresh reaches the window through it.
        Form1 = form.get();
        return *form;
    }
    // Created and shown, which starts it up.
    TForm1& start(const std::string& library)
    {
        create(library).show();
        return *form;
    }
    // A board on COMn and the window started up with the real library; the
    // start-up's requests are forgotten.
    TForm1& startOnline(int com = 1)
    {
        board.linkAs(ports.path(), com);
        start(TOLLAN_LIBRARY_PATH);
        EXPECT_EQ(form->portNumber, com);
        EXPECT_TRUE(dialogs.shown.empty());
        board.clearLog();
        return *form;
    }

    std::vector<std::string> wire() const
    {
        std::vector<std::string> lines;
        for (const auto& r : board.requests())
            lines.push_back(r.hex());
        return lines;
    }
    std::string lastRequest() const
    {
        const auto all = wire();
        return all.empty() ? std::string() : all.back();
    }
    QStringList history() const
    {
        const QString text = form->Memo1->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    ScopedRecordingDialogs dialogs;
    PortFolder ports;
    boardsim::Board board;
    TSplashForm splash;
    TAboutDialog about;
    std::unique_ptr<TForm1> form;

private:
    QString savedTitle_;
};
