#include "platform/tournament/EntrantName.h"

#include <cstdint>

namespace hexpeg::platform {

namespace {

/// The next code point of `text` from `at`, moving `at` past it; -1 for bytes that are not
/// well-formed UTF-8 (overlong forms and surrogates included).
int32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    int32_t point = 0;
    int32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (at + length > text.size()) return -1;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
    at += length;
    return point;
}

bool Allowed(int32_t c) {
    if (c < 0x80) return c >= 0x20 && c < 0x7F;
    // Controls, spaces that look like none, zero-width and direction marks, private use and
    // non-characters: each could hide or disguise a name.
    return !(c <= 0xA0 || c == 0xAD || (c >= 0x2000 && c <= 0x200F) ||
             (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 ||
             c == 0xFEFF || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xFFF0 && c <= 0xFFFF) ||
             c >= 0xF0000 || (c & 0xFFFE) == 0xFFFE);
}

}  // namespace

std::string EntrantNameProblem(std::string_view name) {
    const std::string most = std::to_string(kMaxEntrantNameCharacters);
    if (name.empty()) return "a name needs at least one character";
    if (name.front() == ' ' || name.back() == ' ')
        return "a name may not begin or end with a space";
    int count = 0;
    for (std::size_t at = 0; at < name.size();) {
        const int32_t c = NextCodePoint(name, at);
        if (c < 0) return "a name must be UTF-8 text";
        if (!Allowed(c))
            return "a name may not hold control, invisible or direction-changing characters";
        if (++count > kMaxEntrantNameCharacters)
            return "a name has at most " + most + " characters";
    }
    return {};
}

}  // namespace hexpeg::platform
