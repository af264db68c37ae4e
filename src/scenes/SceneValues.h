// SceneValues: the tuning of a scene (forces, sizes, counts, colours), read from content/values.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace hexpeg {

/// One file, `content/values/<scene>.json`: an object per component, keyed by the names the
/// components give their fields: {"Canon": {"shootForce": 9.5}, ...}. A value that is missing
/// keeps the component's own. Every value the game reads has a type and a range, checked when
/// the file is read: one of the wrong type or out of range is an error naming file, field and
/// range, and its lookups keep their defaults.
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
    /// The one folder of the game's content (values/ and boards/): HEXPEG_CONTENT_DIR when set,
    /// else found from the executable's own location (the build tree or an installed
    /// share/hexpeg/content), else "content" under the working directory.
    static std::string ContentDir();

private:
    SceneValues() = default;
    const nlohmann::json* Find(const std::string& component, const std::string& field) const;
    void Fail(const std::string& message) const;
    // The field's type and range, when present; false (and the error set) when it fails.
    bool Check(const std::string& component, const std::string& field) const;

    std::string origin_;
    nlohmann::json doc_ = nlohmann::json::object();
    mutable std::string error_;
};

}  // namespace hexpeg
