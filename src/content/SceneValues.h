// SceneValues: the tuning of a scene (forces, sizes, counts, colours), read from content/values.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace hexpeg {

/// One file, `content/values/<scene>.json`: an object per component, keyed by the names the
/// components give their fields: {"Canon": {"shootForce": 9.5}, ...}. A value that is missing
/// keeps the component's own; one of the wrong type is an error naming file and field.
class SceneValues {
public:
    /// Reads the file; on failure `error()` says why and every lookup keeps its default.
    explicit SceneValues(const std::string& scene);
    /// From text (tests, fuzzing); `origin` names it in messages.
    static SceneValues FromText(const std::string& text, const std::string& origin);

    float Float(const std::string& component, const std::string& field, float fallback) const;
    int Int(const std::string& component, const std::string& field, int fallback) const;
    bool Bool(const std::string& component, const std::string& field, bool fallback) const;
    /// "#RRGGBB" or "#RRGGBBAA".
    platform::Color Colour(const std::string& component, const std::string& field,
                           platform::Color fallback) const;
    /// The first problem met (reading or a lookup), or empty.
    const std::string& error() const { return error_; }
    /// The directory the game's content files live in.
    static std::string ContentDir();

private:
    SceneValues() = default;
    const nlohmann::json* Find(const std::string& component, const std::string& field) const;
    void Fail(const std::string& message) const;

    std::string origin_;
    nlohmann::json doc_ = nlohmann::json::object();
    mutable std::string error_;
};

}  // namespace hexpeg
