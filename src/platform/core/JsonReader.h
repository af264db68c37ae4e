// JsonReader: reads parsed JSON field by field and names the first field at fault.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace hexpeg::platform {

/// Keeps the first fault met as "<origin>: <where>: <why>" (either left out when empty), so
/// a data file's reader stops at its first bad field and says which one. Every check returns
/// false once it fails, so a reader can `return r.Number(...) && r.Text(...)`.
class JsonReader {
public:
    explicit JsonReader(std::string origin = {}) : origin_(std::move(origin)) {}
    /// Keeps its fault in `*error`, which other readers of the same text may share: the first
    /// fault any of them meets is the one kept.
    explicit JsonReader(std::string* error) : sink_(error) {}

    /// Keeps the fault unless one is kept already; always false.
    bool Fail(const std::string& where, const std::string& why);
    bool ok() const { return error().empty(); }
    /// The first fault, or empty.
    const std::string& error() const { return sink_ ? *sink_ : own_; }

    /// Parses `text`; on fault "<where>: not valid JSON near byte N" (or a number too large for
    /// a double) and nothing.
    std::optional<nlohmann::json> Parse(const std::string& text, const std::string& where);

    /// `object[key]`, or nullptr and "<where>: missing".
    const nlohmann::json* Field(const nlohmann::json& object, const std::string& key,
                                const std::string& where);
    /// A finite number from `lo` to `hi`.
    bool Number(const nlohmann::json& v, const std::string& where, double lo, double hi,
                double& out);
    bool Number(const nlohmann::json& v, const std::string& where, double lo, double hi,
                float& out);
    /// A whole number that fits T.
    template <class T>
    bool Whole(const nlohmann::json& v, const std::string& where, T& out);
    /// A whole number from `lo` to `hi`.
    template <class T>
    bool Whole(const nlohmann::json& v, const std::string& where, T lo, T hi, T& out);
    bool Text(const nlohmann::json& v, const std::string& where, std::string& out);
    /// Text that is one of `names` (pairs of value and name); else "unknown <what> 'text'".
    template <class T, class Names>
    bool Name(const nlohmann::json& v, const std::string& where, const Names& names,
              const char* what, T& out);
    /// "must be from <lo> to <hi> (is <v>)", the numbers as short as they allow.
    bool FailRange(const std::string& where, double lo, double hi, const nlohmann::json& v);

private:
    std::string origin_;
    std::string* sink_ = nullptr;  // the caller's, when it handed one
    std::string own_;
};

template <class T>
bool JsonReader::Whole(const nlohmann::json& v, const std::string& where, T& out) {
    static_assert(std::is_integral_v<T>);
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
            return Fail(where, "out of range");
        out = static_cast<T>(u);
        return true;
    }
    if (!v.is_number_integer()) return Fail(where, "must be a whole number");
    const auto i = v.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
        if (i < 0) return Fail(where, "must not be negative");
    } else {
        if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            i > static_cast<int64_t>(std::numeric_limits<T>::max()))
            return Fail(where, "out of range");
    }
    out = static_cast<T>(i);
    return true;
}

template <class T>
bool JsonReader::Whole(const nlohmann::json& v, const std::string& where, T lo, T hi, T& out) {
    static_assert(std::is_integral_v<T>);
    if (!v.is_number_integer()) return Fail(where, "must be a whole number");
    // Anything past T is also past [lo, hi]: the message says the range, not the type's limits.
    const auto range = [&] {
        return FailRange(where, static_cast<double>(lo), static_cast<double>(hi), v);
    };
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (hi < 0 || u > static_cast<uint64_t>(hi) ||
            u < static_cast<uint64_t>(std::max<T>(lo, 0)))
            return range();
        out = static_cast<T>(u);
        return true;
    }
    const auto i = v.get<int64_t>();
    if (i < static_cast<int64_t>(lo) || i > static_cast<int64_t>(hi)) return range();
    out = static_cast<T>(i);
    return true;
}

template <class T, class Names>
bool JsonReader::Name(const nlohmann::json& v, const std::string& where, const Names& names,
                      const char* what, T& out) {
    std::string text;
    if (!Text(v, where, text)) return false;
    for (const auto& [value, name] : names)
        if (text == name) {
            out = value;
            return true;
        }
    return Fail(where, std::string("unknown ") + what + " '" + text + "'");
}

}  // namespace hexpeg::platform
