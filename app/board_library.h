#pragma once

// Binding the board link library at run time, and the application's use of
// its device table.

#include "tollan.h"

#include <string>
#include <vector>

// Device table entries the application addresses.
inline constexpr int32_t deviceCodec = 0;
inline constexpr int32_t deviceInterface = 1;
inline constexpr int32_t deviceReceiver = 6;

// Registers of the board's interface processor.
inline constexpr int32_t interfaceSetupRegister = 0x1E;
inline constexpr int32_t busSelectRegister = 0x1D;

class BoardLibrary {
public:
    // libTollan.so next to the executable, then the bare name for the
    // system's standard search.
    static std::vector<std::string> defaultFiles();
    // The files tried from now on, in order; an empty list finds none.
    static void setFiles(std::vector<std::string> files);
    static void useDefaultFiles();

    // The first of the files that loads; null when none does, and then the
    // loader's reason for each file is written to standard error.
    static void* load();
    // Looks up all five exports, in the order _init, _close, _readData,
    // _writeData, _getVer; a missing one stays null.
    static TollanEntryPoints lookUp(void* handle);
    // All five were found.
    static bool complete(const TollanEntryPoints& entries);
    static void unload(void* handle);
};
