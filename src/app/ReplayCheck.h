// ReplayCheck: the check of a submitted score, in this process, and the worker that serves it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/tournament/TournamentPlatform.h"

namespace hexpeg {

/// Whether `replay` (its bytes, any replay format) records a submission of `score` (with no
/// score: whatever it records) and reproduces it, re-run on a fresh engine made
/// for it here and gone when it returns. No other engine may be running in this process, so
/// a running game asks a worker (CheckPool) instead. Refused is final (it differs, another
/// build or other values); unreadable bytes are refused too.
platform::ReplayVerdict CheckReplay(const std::string& replay, std::optional<int32_t> score);

/// `hexpeg --check-worker`: answers checks on stdin until it closes, one after another, each
/// on a fresh engine; what the game would print goes nowhere. The exchange is CheckPool's.
int ServeChecks();

}  // namespace hexpeg
