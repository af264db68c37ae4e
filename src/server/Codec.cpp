/*
 * Packs a byte string into one zstd frame and unpacks it again, reporting failure through the
 * return value instead of throwing.
 */
#include "server/Codec.h"

#include <zstd.h>

namespace hexpeg::server {

std::string Compress(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const size_t n = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 9);
    if (ZSTD_isError(n)) return {};
    out.resize(n);
    return out;
}

std::optional<std::string> Decompress(const std::string& data, size_t maxSize) {
    // The frame's header names the unpacked size, so a frame without one, or with one above
    // maxSize, is turned away before memory is set aside.
    const unsigned long long size = ZSTD_getFrameContentSize(data.data(), data.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > maxSize)
        return std::nullopt;
    std::string out(static_cast<size_t>(size), '\0');
    const size_t n = ZSTD_decompress(out.data(), out.size(), data.data(), data.size());
    if (ZSTD_isError(n) || n != size) return std::nullopt;
    return out;
}

}  // namespace hexpeg::server
