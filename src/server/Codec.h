// Codec: base64 for replays carried in JSON, zstd for replays kept in the store.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Base64.h"

namespace hexpeg::server {

// The game sends replays in the same base64 it is read back with.
using platform::DecodeBase64;
using platform::EncodeBase64;

std::string Compress(const std::string& bytes);
/// Nothing when the data is not a zstd frame or would exceed maxSize.
std::optional<std::string> Decompress(const std::string& data, size_t maxSize);

}  // namespace hexpeg::server
