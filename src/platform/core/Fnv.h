// Fnv: the engine's one 64-bit FNV-1a, for digests and hash keys that must agree between runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace hexpeg::platform {

struct Fnv {
    static constexpr uint64_t kOffset = 0xCBF29CE484222325ull;
    static constexpr uint64_t kPrime = 0x100000001B3ull;

    /// Byte by byte: the portable form, for text and files.
    static constexpr uint64_t Bytes(uint64_t h, const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ p[i]) * kPrime;
        return h;
    }
    /// A whole 64-bit word at a time: an eighth of the work for values already in words.
    static constexpr uint64_t Word(uint64_t h, uint64_t word) { return (h ^ word) * kPrime; }
    /// The bytes of one trivially copyable value.
    template <class T>
    static uint64_t Value(uint64_t h, const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        return Bytes(h, &v, sizeof v);
    }
    /// Folded to 32 bits, both halves kept.
    static constexpr uint32_t Fold(uint64_t h) { return static_cast<uint32_t>(h ^ (h >> 32)); }
};

}  // namespace hexpeg::platform
