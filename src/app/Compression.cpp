/*
 * Packs a string into a single zstd frame and unpacks it again, each call working on whole buffers
 * in one go. ZSTD_compress2 is handed the full input, so the frame header records the content
 * size, and ZstdDecompress relies on that to size its output buffer.
 */
#include "app/Compression.h"

#include <zstd.h>

namespace hexpeg {

std::string ZstdCompress(const std::string& bytes, int level) {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    if (!cctx) return {};
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    size_t n = ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, level);
    if (!ZSTD_isError(n)) n = ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    if (!ZSTD_isError(n))
        n = ZSTD_compress2(cctx, out.data(), out.size(), bytes.data(), bytes.size());
    ZSTD_freeCCtx(cctx);
    if (ZSTD_isError(n)) return {};
    // The buffer was sized for the worst case, so it is cut to the bytes really written.
    out.resize(n);
    return out;
}

std::optional<std::string> ZstdDecompress(const std::string& data, size_t maxSize) {
    // The size is read from the frame before anything is allocated, and must be the whole input.
    if (ZSTD_findFrameCompressedSize(data.data(), data.size()) != data.size()) return std::nullopt;
    const unsigned long long size = ZSTD_getFrameContentSize(data.data(), data.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > maxSize)
        return std::nullopt;
    std::string out(static_cast<size_t>(size), '\0');
    const size_t n = ZSTD_decompress(out.data(), out.size(), data.data(), data.size());
    if (ZSTD_isError(n) || n != size) return std::nullopt;
    return out;
}

}  // namespace hexpeg
