// Compression: zstd for replays, in the game's own files and in the tournament service's store.
#pragma once

#include <optional>
#include <string>

namespace hexpeg {

/// One zstd frame that records its size and a checksum of its content; empty on failure.
std::string ZstdCompress(const std::string& bytes, int level);
/// Nothing when the data is not one whole zstd frame, does not say its size, would exceed
/// maxSize or fails its checksum.
std::optional<std::string> ZstdDecompress(const std::string& data, size_t maxSize);

}  // namespace hexpeg
