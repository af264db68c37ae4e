/*
 * Checks already parsed JSON values and turns the first failed check into a message. Failures go
 * through Fail, which writes to the caller's string or to the reader's own, so a reader can chain
 * checks and look at the error once at the end. An output argument is written only after its check
 * has passed.
 */
#include "platform/core/JsonReader.h"

#include <cmath>
#include <sstream>

namespace hexpeg::platform {

namespace {

// "0.25", "-3.5", "5000": as short as the number allows.
std::string Short(double v) {
    std::ostringstream out;
    // Default stream formatting keeps six significant digits, so 1234567 prints as "1.23457e+06".
    out << v;
    return out.str();
}

}  // namespace

// The error text doubles as the flag: once it is non-empty, later faults are dropped. Origin
// "a.json", where "size" and why "missing" give "a.json: size: missing".
bool JsonReader::Fail(const std::string& where, const std::string& why) {
    std::string& error = sink_ ? *sink_ : own_;
    if (!error.empty()) return false;
    // The cast gives both list elements one pointer type, since origin_ is not const here.
    for (const std::string* part : {static_cast<const std::string*>(&origin_), &where})
        if (!part->empty()) error += *part + ": ";
    error += why;
    return false;
}

std::optional<nlohmann::json> JsonReader::Parse(const std::string& text, const std::string& where) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(where, "not valid JSON near byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception&) {
        // A number too large for a double (1e999) is valid JSON that cannot be read.
        Fail(where, "holds a number out of range");
    }
    return std::nullopt;
}

const nlohmann::json* JsonReader::Field(const nlohmann::json& object, const std::string& key,
                                        const std::string& where) {
    // find also returns end() on a value that is not an object, so that case reads as "missing"
    // too.
    const auto it = object.find(key);
    if (it != object.end()) return &*it;
    Fail(where, "missing");
    return nullptr;
}

bool JsonReader::Number(const nlohmann::json& v, const std::string& where, double lo, double hi,
                        double& out) {
    if (!v.is_number()) return Fail(where, "must be a number");
    const double d = v.get<double>();
    // Must come before the range test: NaN compares false with both bounds and would pass it.
    if (!std::isfinite(d)) return Fail(where, "must be a finite number");
    if (d < lo || d > hi) return FailRange(where, lo, hi, v);
    out = d;
    return true;
}

bool JsonReader::Number(const nlohmann::json& v, const std::string& where, double lo, double hi,
                        float& out) {
    double d = 0.0;
    if (!Number(v, where, lo, hi, d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::Text(const nlohmann::json& v, const std::string& where, std::string& out) {
    if (!v.is_string()) return Fail(where, "must be text");
    out = v.get<std::string>();
    return true;
}

bool JsonReader::FailRange(const std::string& where, double lo, double hi,
                           const nlohmann::json& v) {
    return Fail(where, "must be from " + Short(lo) + " to " + Short(hi) + " (is " + v.dump() + ")");
}

}  // namespace hexpeg::platform
