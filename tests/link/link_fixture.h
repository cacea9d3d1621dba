// Shared pieces of the library tests: the library bound as the program binds it (dlopen and
// dlsym by name), and a folder of COMn links to simulated boards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board_sim.h"
#include "port_folder.h"
#include "tollan.h"

namespace linktest {

struct Library : TollanEntryPoints {
    void* handle = nullptr;

    static Library& get()
    {
        static Library lib = [] {
            Library l{};
            l.handle = ::dlopen(TOLLAN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
            if (l.handle) {
                l.getVerProc = reinterpret_cast<TollanGetVer>(::dlsym(l.handle, "_getVer"));
                l.initProc = reinterpret_cast<TollanInit>(::dlsym(l.handle, "_init"));
                l.closeProc = reinterpret_cast<TollanClose>(::dlsym(l.handle, "_close"));
                l.readDataProc = reinterpret_cast<TollanReadData>(::dlsym(l.handle, "_readData"));
                l.writeDataProc = reinterpret_cast<TollanWriteData>(::dlsym(l.handle, "_writeData"));
            }
            return l;
        }();
        return lib;
    }
};

// The application's table: codec on I2C, the interface processor, the receiver.
inline std::vector<DeviceEntry> defaultTable()
{
    std::vector<DeviceEntry> t(deviceCount, DeviceEntry{kindCommand, 0});
    t[0] = {kindIic, 0x46};
    t[1] = {kindCommand, 0xAF};
    t[6] = {kindRegisterOnly, 0};
    return t;
}

using PortDir = boardsim::PortFolder;

// A board on COMn of a fresh port folder, and the library closed after each test.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(lib().handle, nullptr) << ::dlerror();
        board_ = std::make_unique<boardsim::Board>();
        board_->linkAs(ports_.path(), 1);
    }
    void TearDown() override { lib().closeProc(); }

    static Library& lib() { return Library::get(); }
    boardsim::Board& board() { return *board_; }
    // Opens COM1 with the default table and forgets the start-up traffic.
    void openBoard()
    {
        auto table = defaultTable();
        ASSERT_EQ(lib().initProc(portSearch, table.data()), 1);
        ASSERT_TRUE(board().waitForRequests(9, std::chrono::seconds(2)));
        board().clearLog();
    }
    // Requests logged so far, as hex lines.
    std::vector<std::string> wire() const
    {
        std::vector<std::string> lines;
        for (const auto& r : board_->requests())
            lines.push_back(r.hex());
        return lines;
    }

    PortDir ports_;
    std::unique_ptr<boardsim::Board> board_;
};

}  // namespace linktest
