// Callback: the completion notification of a timed sequence.
#pragma once

#include <functional>

namespace hexpeg {

/// Held in one field of the manager that runs the sequence; the caller assigns it just before
/// starting, a new assignment replaces the old one, and the sequence invokes it once at its end.
using Callback = std::function<void()>;

}  // namespace hexpeg
