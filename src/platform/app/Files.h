// Small file helpers shared by the settings store and the tools that write files whole.
#pragma once

#include <string_view>

namespace hexpeg::platform {

/// Writes all of `data` to the open descriptor, resuming after signals and short writes.
/// False on the first real error (errno tells which).
bool WriteAll(int fd, std::string_view data);

}  // namespace hexpeg::platform
