#pragma once

#include <string>

#include "assets/sound/GeneratedSounds.h"

namespace hexpeg {

/// Writes a clip as a mono 16-bit PCM WAV file, for listening to and inspecting the generated
/// sounds. Samples outside [-1, 1] are clamped. Returns false when the file cannot be written or
/// the clip's sample rate is not positive.
bool WriteWav(const SoundClipData& clip, const std::string& path);

}  // namespace hexpeg
