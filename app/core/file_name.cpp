#include "core/file_name.h"

#include "core/record_files.h"

std::string withDefaultExtension(const std::string& path, const std::string& extension)
{
    if (path.empty() || extension.empty())
        return path;
    const auto slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base.find('.') != std::string::npos)
        return path;
    return path + "." + extension;
}

std::string openedFileName(const std::string& path, const std::string& extension)
{
    // The same test as the script runner's, so a name kept here is never
    // one it reports as missing.
    if (!path.empty() && vexo::fileExists(path))
        return path;
    return withDefaultExtension(path, extension);
}
