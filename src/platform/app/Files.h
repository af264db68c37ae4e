// Small file helpers shared by every reader of the game's files and the writers that write
// them whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hexpeg::platform {

/// Writes all of `data` to the open descriptor, resuming after signals and short writes.
/// False on the first real error (errno tells which).
bool WriteAll(int fd, std::string_view data);

/// Replaces the file at `path` with `data` whole: written beside it with permissions `mode`,
/// flushed to disk, then renamed over it, so a reader sees the old file or the new one, never
/// a part. False on an error, with `error` saying why; the old file is then left as it was.
bool ReplaceFile(const std::string& path, std::string_view data, unsigned mode, std::string& error);

/// How a ReadRegularFile went.
enum class ReadStatus {
    Ok,
    Missing,     // no such file
    NotRegular,  // a folder, a FIFO, a device (or a link to one): never opened for reading
    TooLarge,    // more than the limit, seen before anything was read
    Unreadable,  // permissions or an I/O error
};

/// Reads a whole regular file of at most `maxBytes`. Whatever the path names is looked at
/// before it is read, so a FIFO never blocks and a link to a device is never drained. On
/// anything but Ok, `error` says why in a few words ("is not a regular file") and `out` is
/// empty.
ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                           std::string& error);

/// Whether JSON text nests arrays and objects at most `maxDepth` deep. A cheap look before a
/// parse: the parsed tree is copied, compared and printed by recursion, which a deep enough
/// file would take past the stack.
bool JsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace hexpeg::platform
