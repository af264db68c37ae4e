// Tokens: secrets handed to entrants once and kept only as hashes.
#pragma once

#include <string>

namespace hexpeg::server {

/// A fresh secret: 32 random bytes from the system's generator, as 64 hex digits.
std::string NewToken();
/// SHA-256 of a token, raw bytes; this is all the store keeps.
std::string HashToken(const std::string& token);
/// Compares two secrets in time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace hexpeg::server
