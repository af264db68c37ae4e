// Codec: base64 for replays carried in JSON (zstd for the store is app/Compression).
#pragma once

#include "platform/core/Base64.h"

namespace hexpeg::server {

// The game sends replays in the same base64 it is read back with.
using platform::DecodeBase64;
using platform::EncodeBase64;

}  // namespace hexpeg::server
