// SceneValues: the tuning of a scene (forces, sizes, counts, colours), read from content/values.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/JsonReader.h"
#include "platform/core/Math.h"

namespace hexpeg {

/// One file, `content/values/<scene>.json`: an object per component, keyed by the names the
/// components give their fields: {"Canon": {"shootForce": 9.5}, ...}. It is the one source of
/// the values it holds: every value the game reads has a type and a range, and all of them
/// are checked when the file is read, so a missing one, one of the wrong type or one out of
/// range is one error naming file, field and range before any scene is built on it. Read it
/// once per scene and hand it to the builders.
class SceneValues {
public:
    /// Reads the file; on failure `error()` says why (logged unless `quiet`) and no lookup
    /// may be played.
    explicit SceneValues(const std::string& scene, bool quiet = false);
    /// From text (tests, fuzzing); `origin` names it in messages.
    static SceneValues FromText(const std::string& text, const std::string& origin,
                                bool quiet = false);

    /// A value of the file. Asking for one the game does not know is an error too; after
    /// any error the lookups give 0 or white.
    float Float(const std::string& component, const std::string& field) const;
    int Int(const std::string& component, const std::string& field) const;
    /// "#RRGGBB" or "#RRGGBBAA".
    platform::Color Colour(const std::string& component, const std::string& field) const;
    /// The first problem met (reading or a lookup), or empty.
    const std::string& error() const { return in_.error(); }
    /// The one folder of the game's content (values/ and boards/): HEXPEG_CONTENT_DIR when set,
    /// else found from the executable's own location (the build tree or an installed
    /// share/hexpeg/content), else "content" under the working directory.
    static std::string ContentDir();

private:
    SceneValues() = default;
    const nlohmann::json* Find(const std::string& component, const std::string& field) const;
    // Keeps the first fault (logged unless quiet); false.
    bool Fail(const std::string& where, const std::string& why) const;
    // The known field, present, of its type and in its range; false (and the error set) when
    // it is not.
    bool Check(const std::string& component, const std::string& field) const;
    // The checked value of the kind asked for, or nullptr (and the error set).
    const nlohmann::json* Lookup(const std::string& component, const std::string& field,
                                 bool colour) const;

    bool quiet_ = false;
    nlohmann::json doc_ = nlohmann::json::object();
    mutable platform::JsonReader in_;
};

}  // namespace hexpeg
