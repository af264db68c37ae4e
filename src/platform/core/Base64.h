// Base64: bytes carried as text in JSON (replays sent to and kept by the tournament service).
#pragma once

#include <optional>
#include <string>

namespace hexpeg::platform {

std::string EncodeBase64(const std::string& bytes);
/// Nothing when the text is not canonical base64 (wrong length, stray characters).
std::optional<std::string> DecodeBase64(const std::string& text);

}  // namespace hexpeg::platform
