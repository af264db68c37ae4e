/*
 * Makes random tokens, hashes byte strings and compares secrets, using OpenSSL.
 */
#include "server/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace hexpeg::server {

std::string NewToken() {
    unsigned char bytes[32];
    // The buffer holds usable random bytes only when the call returns 1.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static const char* kHex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: byte 0xa7 becomes "a7".
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

std::string HashToken(const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool SameSecret(const std::string& a, const std::string& b) {
    // Hashing first makes both sides 32 bytes, so CRYPTO_memcmp, which takes a single length, can
    // compare secrets of different lengths.
    const std::string ha = HashToken(a), hb = HashToken(b);
    return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

}  // namespace hexpeg::server
