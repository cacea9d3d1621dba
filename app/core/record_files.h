#pragma once

// Contents of the register snapshot and history files, a file writer that
// leaves the old file in place unless the new one was written whole, and
// the reading of a script file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

inline constexpr int32_t snapshotFirst = 0x40;
inline constexpr int32_t snapshotLast = 0x7C;

// "0x40, 0x3F\r\n" for each register 0x40-0x7C in ascending order, 732
// bytes. All reads are made, in order, before the text is returned.
std::string snapshotText(const std::function<uint8_t(int32_t reg)>& readRegister);

// The history memo's lines, each followed by CR LF, the last one included;
// an empty memo (no lines) gives an empty file. Nothing is added, removed
// or checked.
std::string historyText(const std::vector<std::string>& memoLines);

struct FileWriteResult {
    bool ok = false;
    std::string error;  // for the error box when !ok
};

// Writes a new file beside the target, flushes it to disk and renames it
// over the target only when it is complete. On failure the old file stays
// as it was and the partial file is removed. An existing target keeps its
// permission bits. A symbolic link is followed to its final target, which
// is the file replaced (or created), so the link stays a link. A target
// that exists but is no regular file (a device, a FIFO) is refused and
// left alone.
// Not Qt's QSaveFile: with Qt 6.4 it replaces a link caught in a loop and
// a device node with a file, ignores a failed sync, drops the set-id bits,
// does not flush the folder, and with its write buffer reports a write cut
// short at commit as success.
FileWriteResult writeFileReplacing(const std::string& path, std::string_view bytes);

// For a program that is being stopped, from any thread: removes the temporary file of each
// save under way, whose target keeps its old content, and makes every later save fail
// without touching its target.
void abandonUnfinishedSaves();

// A file of that name exists: anything but a folder, through symbolic links.
bool fileExists(const std::string& path);

struct FileReadResult {
    bool ok = false;
    std::string bytes;
    std::string error;  // for the error box when !ok
};

// Far above any real script; a larger file is refused unread.
inline constexpr std::size_t scriptFileLimit = std::size_t{64} << 20;

// The whole file as it is on disk. Only a regular file of at most `limit`
// bytes is read, and nothing waits: a FIFO, a device or a socket is refused
// without being opened, and a file that would block gives an error.
FileReadResult readWholeFile(const std::string& path, std::size_t limit = scriptFileLimit);

} // namespace vexo
