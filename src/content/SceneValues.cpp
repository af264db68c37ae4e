/*
 * Loads a scene's JSON values and hands them out by component and field, with type checks. The
 * constructor reads the file and passes its text to FromText, which accepts the document only as
 * an object of objects. The typed getters all go through Find: an absent entry quietly returns the
 * caller's fallback, while one of the wrong type returns the fallback and also reports through
 * Fail. No failure here throws or stops the caller, so error() is the way to notice one.
 */
#include "content/SceneValues.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

#ifndef HEXPEG_CONTENT_DIR
#define HEXPEG_CONTENT_DIR "content"
#endif

namespace hexpeg {

using namespace platform;

std::string SceneValues::ContentDir() {
    // The environment variable wins over the compiled-in directory; set but empty counts as unset.
    if (const char* dir = std::getenv("HEXPEG_CONTENT_DIR"); dir && *dir) return dir;
    return HEXPEG_CONTENT_DIR;
}

SceneValues::SceneValues(const std::string& scene) {
    const std::string path = ContentDir() + "/values/" + scene + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // FromText is not reached on this path, so the origin is set by hand. doc_ stays an empty
        // object, which makes every later lookup return its fallback.
        origin_ = path;
        Fail(path + ": cannot be read");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    *this = FromText(text.str(), path);
}

SceneValues SceneValues::FromText(const std::string& text, const std::string& origin) {
    SceneValues v;
    v.origin_ = origin;
    // With exceptions turned off, malformed text comes back as a discarded value, which is tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        v.Fail(origin + ": not a JSON object of components");
        return v;
    }
    // Find searches inside a component without checking its type, so every top-level value must be
    // an object. A single bad one rejects the whole document, since doc_ is assigned only after
    // the loop.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!it.value().is_object()) {
            v.Fail(origin + ": " + it.key() + " is not an object of fields");
            return v;
        }
    v.doc_ = std::move(doc);
    return v;
}

// Only the first problem is kept and logged; later ones are dropped. It is const because the
// getters report through it, hence the mutable error_.
void SceneValues::Fail(const std::string& message) const {
    if (!error_.empty()) return;
    error_ = message;
    Log::Error(message);
}

// The pointer refers into doc_, so it is good only while this object lives unchanged. A JSON null
// counts as found and then fails the getter's type check.
const nlohmann::json* SceneValues::Find(const std::string& component,
                                        const std::string& field) const {
    const auto c = doc_.find(component);
    if (c == doc_.end()) return nullptr;
    const auto f = c->find(field);
    return f == c->end() ? nullptr : &*f;
}

float SceneValues::Float(const std::string& component, const std::string& field,
                         float fallback) const {
    const nlohmann::json* v = Find(component, field);
    if (!v) return fallback;
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        Fail(origin_ + ": " + component + "." + field + " must be a finite number");
        return fallback;
    }
    return v->get<float>();
}

int SceneValues::Int(const std::string& component, const std::string& field, int fallback) const {
    const nlohmann::json* v = Find(component, field);
    if (!v) return fallback;
    // A number written as 3.0 is refused because JSON stores it as a float. The range is tested in
    // 64 bits before narrowing, so 3000000000 is an error and does not wrap.
    if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX) {
        Fail(origin_ + ": " + component + "." + field + " must be a whole number");
        return fallback;
    }
    return v->get<int>();
}

bool SceneValues::Bool(const std::string& component, const std::string& field,
                       bool fallback) const {
    const nlohmann::json* v = Find(component, field);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Fail(origin_ + ": " + component + "." + field + " must be true or false");
        return fallback;
    }
    return v->get<bool>();
}

Color SceneValues::Colour(const std::string& component, const std::string& field,
                          Color fallback) const {
    const nlohmann::json* v = Find(component, field);
    if (!v) return fallback;
    // Anything but a string becomes empty text, which fails the length test below.
    const std::string s = v->is_string() ? v->get<std::string>() : std::string();
    const bool shaped = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shaped) {
        Fail(origin_ + ": " + component + "." + field +
             " must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return fallback;
    }
    // The shape test has left only hex digits here, so stoul cannot throw. "#3FA9F580" splits into
    // 0x3FA9F5 and 0x80, an alpha of 128 / 255, about 0.5; without the last pair alpha is 1.
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(s.substr(1, 6), nullptr, 16));
    const float alpha = s.size() == 9 ? std::stoul(s.substr(7, 2), nullptr, 16) / 255.0f : 1.0f;
    return Color::FromHex(rgb, alpha);
}

}  // namespace hexpeg
