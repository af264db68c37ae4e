// Codec: base64 for replays carried in JSON, zstd for replays kept in the store.
#pragma once

#include <optional>
#include <string>

namespace hexpeg::server {

std::string EncodeBase64(const std::string& bytes);
/// Nothing when the text is not canonical base64 (wrong length, stray characters).
std::optional<std::string> DecodeBase64(const std::string& text);

std::string Compress(const std::string& bytes);
/// Nothing when the data is not a zstd frame or would exceed maxSize.
std::optional<std::string> Decompress(const std::string& data, size_t maxSize);

}  // namespace hexpeg::server
