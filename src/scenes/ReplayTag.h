// ReplayTag: a small "REPLAY" tag over every screen while a recorded match is watched.
#pragma once

namespace hexpeg {

/// The tag of its entities: the replay's state digest leaves them out, as the recorded run
/// had none.
inline constexpr const char* kReplayTagTag = "ReplayTag";

/// Puts the tag up (once per engine) in the active scene, kept across scene loads. It takes
/// no touches, so the replay's own touches land as they did.
void ShowReplayTag();

}  // namespace hexpeg
