/*
 * Loads the board library with dlopen and resolves its five exports by name with dlsym. The files
 * tried are either a list given to setFiles or the default list. setFiles and useDefaultFiles
 * change only which files the next load() tries; lookUp and complete then work on the handle that
 * load returns.
 */
#include "board_library.h"

#include <QCoreApplication>

#include <cstdio>
#include <dlfcn.h>
#include <optional>

namespace {

std::optional<std::vector<std::string>>& chosenFiles()
{
    // Empty means the default list; an empty vector means no file is tried at all.
    static std::optional<std::vector<std::string>> files;
    return files;
}

template <typename Entry>
Entry symbol(void* handle, const char* name)
{
    return reinterpret_cast<Entry>(::dlsym(handle, name));
}

} // namespace

std::vector<std::string> BoardLibrary::defaultFiles()
{
    constexpr const char* name = "libTollan.so";
    return {(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name)).toStdString(), name};
}

void BoardLibrary::setFiles(std::vector<std::string> files)
{
    chosenFiles() = std::move(files);
}

void BoardLibrary::useDefaultFiles()
{
    chosenFiles().reset();
}

void* BoardLibrary::load()
{
    const auto& chosen = chosenFiles();
    std::string reasons;
    // The default list is rebuilt on each call from the current executable directory.
    for (const std::string& file : chosen ? *chosen : defaultFiles()) {
        if (void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
        // dlerror also clears the pending error, so each file's reason is read once.
        if (const char* why = ::dlerror())
            reasons += std::string("Cannot load DLL: ") + why + '\n';
    }
    // The box tells only that it failed; the loader's reasons go where a user can find them.
    std::fputs(reasons.c_str(), stderr);
    return nullptr;
}

TollanEntryPoints BoardLibrary::lookUp(void* handle)
{
    TollanEntryPoints e{};
    e.initProc = symbol<TollanInit>(handle, "_init");
    e.closeProc = symbol<TollanClose>(handle, "_close");
    e.readDataProc = symbol<TollanReadData>(handle, "_readData");
    e.writeDataProc = symbol<TollanWriteData>(handle, "_writeData");
    e.getVerProc = symbol<TollanGetVer>(handle, "_getVer");
    return e;
}

bool BoardLibrary::complete(const TollanEntryPoints& e)
{
    return e.initProc && e.closeProc && e.readDataProc && e.writeDataProc && e.getVerProc;
}

void BoardLibrary::unload(void* handle)
{
    ::dlclose(handle);
}
