/*
 * Finds the content folder, reads one scene's JSON of tuning values and hands out single values
 * that have passed a check. Loading runs through FromText, which tests every field listed in the
 * tables below and stops at the first fault, so a scene is never built on half-checked numbers.
 * Each lookup then passes through Lookup and Check again, which catches a name outside the tables
 * or a value asked for as the wrong kind. The methods share the error held in in_: once it is set,
 * lookups return 0 or white.
 */
#include "scenes/SceneValues.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "board/PegKinds.h"
#include "platform/app/Files.h"
#include "platform/app/System.h"
#include "platform/core/Log.h"

namespace hexpeg {

using namespace platform;

namespace {

// A few hundred values; anything this large is not a values file.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Next to the executable or a few folders up (build/<preset>/hexpeg and its tests find the
// source tree's content/), or in share/hexpeg/ beside an installed bin/.
std::string FindContentDir() {
    namespace fs = std::filesystem;
    const std::string exe = System::ExecutableDirectory();
    if (exe.empty()) return "content";
    std::error_code ec;
    fs::path dir = fs::path(exe).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // the trailing separator
    // Looks at the executable's own folder first and then up to four parents; the nearest match
    // wins. Both values/ and boards/ must be there, so an unrelated folder named content is passed
    // over. Passing ec keeps an unreadable path from throwing; it just counts as no match.
    for (int up = 0; up < 5; ++up) {
        for (const fs::path& candidate : {dir / "content", dir / "share" / "hexpeg" / "content"})
            if (fs::is_directory(candidate / "values", ec) &&
                fs::is_directory(candidate / "boards", ec))
                return candidate.string();
        // The parent of a root path is the root itself, so without this test the remaining rounds
        // would search the same folder again.
        if (!dir.has_parent_path() || dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    return "content";
}

// Picks the test in Check and which lookups may read the field: Colour() takes only Colour, while
// Float() and Int() take the other two.
enum class Kind { Whole, Number, Colour };

// One table row. The name pointers are not owned, so the text must outlive the row. The bounds are
// inclusive for numbers and stay unused for a Colour.
struct Range {
    const char* component;
    const char* field;
    Kind kind;
    double min = 0.0;
    double max = 0.0;
};

// Every value the scenes read, with the span that still makes a playable, fair match: wide
// enough for tuning, narrow enough that no value stalls a match or floods the score.
constexpr Range kRanges[] = {
    {"Camera", "backgroundColor", Kind::Colour},
    {"Canon", "shootForce", Kind::Number, 1.0, 5000.0},
    {"Canon", "dragSensitivity", Kind::Number, 0.05, 20.0},
    {"Canon", "maxAngle", Kind::Whole, 10, 180},
    {"Canon", "originalLineColor", Kind::Colour},
    {"Canon", "specialStartLineColor", Kind::Colour},
    {"Canon", "specialEndLineColor", Kind::Colour},
    {"Canon", "maxIterations", Kind::Whole, 1, 500},
    {"Canon", "maxCollisions", Kind::Whole, 1, 5},
    {"Canon", "maxStraightIterations", Kind::Whole, 0, 200},
    {"Canon", "lineDashLength", Kind::Number, 0.01, 5.0},
    {"Ball", "bounciness", Kind::Number, 0.0, 1.0},
    {"Ball", "friction", Kind::Number, 0.0, 2.0},
    {"Ball", "linearDrag", Kind::Number, 0.0, 10.0},
    {"GameManager", "ballAmount", Kind::Whole, 1, 50},
    {"GameManager", "matchTime", Kind::Whole, 10, 900},
    {"GameManager", "basePegScore", Kind::Whole, 1, 1000},
    {"GameManager", "longShotBonus", Kind::Whole, 0, 10000},
    {"GameManager", "longShotTime", Kind::Number, 0.1, 30.0},
    {"ResultsManager", "autoSubmitTime", Kind::Whole, 1, 120},
    {"HexManager", "hexSize", Kind::Number, 0.2, 5.0},
    {"HexManager", "hexesWidth", Kind::Whole, 1, 64},
    {"HexManager", "hexesHeight", Kind::Whole, 1, 64},
    {"HexManager", "xOffset", Kind::Number, -20.0, 20.0},
    {"HexManager", "yOffset", Kind::Number, -20.0, 20.0},
    {"HexManager", "gradientLength", Kind::Whole, 1, 32},
    {"StatusManager", "startColor", Kind::Colour},
    {"StatusManager", "extraBallColor", Kind::Colour},
    {"StatusManager", "levelClearColor", Kind::Colour},
    {"StatusManager", "timeUpColor", Kind::Colour},
};

// Each peg kind's count, as its description names it.
const std::vector<Range>& PegKindRanges() {
    // Built on the first call and kept for the whole run, so pointers that RangeOf returns into it
    // stay valid.
    static const std::vector<Range> ranges = [] {
        std::vector<Range> r;
        for (const PegKindDescription& d : PegKinds())
            r.push_back({"PegManager", d.countValue, Kind::Whole, 0, 100});
        return r;
    }();
    return ranges;
}

const Range* RangeOf(const std::string& component, const std::string& field) {
    for (const Range& r : kRanges)
        if (component == r.component && field == r.field) return &r;
    for (const Range& r : PegKindRanges())
        if (component == r.component && field == r.field) return &r;
    return nullptr;
}

// The length is tested before s[0] is read, and the digit search starts at 1 to skip the '#'.
// "#12G456" fails on the G. Colour() relies on this: its stoul calls would throw on text without
// hex digits.
bool IsColour(const nlohmann::json& v) {
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    return (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
           s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

}  // namespace

std::string SceneValues::ContentDir() {
    // The variable is read on every call and an empty one counts as unset; the folder search below
    // runs once and its result is kept.
    if (const char* dir = std::getenv("HEXPEG_CONTENT_DIR"); dir && *dir) return dir;
    static const std::string found = FindContentDir();
    return found;
}

SceneValues::SceneValues(const std::string& scene, bool quiet) {
    const std::string path = ContentDir() + "/values/" + scene + ".json";
    std::string text, why;
    if (ReadRegularFile(path, kMaxFileBytes, text, why) != ReadStatus::Ok) {
        // The reader and quiet_ are set before Fail, which needs the path for its message and
        // quiet_ to decide on logging.
        in_ = JsonReader(path);
        quiet_ = quiet;
        Fail("", "cannot be read (" + why + ")");
        return;
    }
    *this = FromText(text, path, quiet);
}

SceneValues SceneValues::FromText(const std::string& text, const std::string& origin, bool quiet) {
    SceneValues v;
    v.in_ = JsonReader(origin);
    v.quiet_ = quiet;
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // test turns into an ordinary error.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        v.Fail("", "not a JSON object of components");
        return v;
    }
    // Find searches inside each component without testing its type, so a non-object has to be
    // refused here.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!it.value().is_object()) {
            v.Fail(it.key(), "not an object of fields");
            return v;
        }
    // Must come before the checks, which read doc_ through Find. Fields in the file that no table
    // lists are not reported.
    v.doc_ = std::move(doc);
    // Every known value at once, so a missing or bad one stops the load rather than a lookup.
    for (const Range& r : kRanges)
        if (!v.Check(r.component, r.field)) return v;
    for (const Range& r : PegKindRanges())
        if (!v.Check(r.component, r.field)) return v;
    return v;
}

bool SceneValues::Check(const std::string& component, const std::string& field) const {
    const std::string where = component + "." + field;
    const Range* range = RangeOf(component, field);
    if (!range) return Fail(where, "not a value the game reads");
    const nlohmann::json* v = Find(component, field);
    if (!v) return Fail(where, "missing");
    // Whole and Number put their message into in_ without logging it. Remembering whether in_ was
    // still clear lets the log line below appear for a first fault only.
    const bool fresh = in_.ok();
    bool read = true;
    switch (range->kind) {
        case Kind::Colour:
            return IsColour(*v) || Fail(where, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        case Kind::Whole: {
            int whole = 0;
            // The bounds are whole numbers held as doubles, so the casts lose nothing: ballAmount
            // gives 1 and 50. The value read is dropped; only the verdict counts.
            read = in_.Whole(*v, where, static_cast<int>(range->min), static_cast<int>(range->max),
                             whole);
            break;
        }
        case Kind::Number: {
            double number = 0.0;
            read = in_.Number(*v, where, range->min, range->max, number);
            break;
        }
    }
    if (!read && fresh && !quiet_) Log::Error(in_.error());
    return read;
}

// Returns false in every case so that callers can write "return Fail(...)". A later fault neither
// replaces the first nor is logged. It can be const because in_ is mutable.
bool SceneValues::Fail(const std::string& where, const std::string& why) const {
    if (!in_.ok()) return false;
    in_.Fail(where, why);
    if (!quiet_) Log::Error(in_.error());
    return false;
}

// The pointer leads into doc_, so it must not be kept beyond this object.
const nlohmann::json* SceneValues::Find(const std::string& component,
                                        const std::string& field) const {
    const auto c = doc_.find(component);
    if (c == doc_.end()) return nullptr;
    const auto f = c->find(field);
    return f == c->end() ? nullptr : &*f;
}

const nlohmann::json* SceneValues::Lookup(const std::string& component, const std::string& field,
                                          bool colour) const {
    if (!in_.ok() || !Check(component, field)) return nullptr;
    // RangeOf cannot be null here, as Check has just found the row. Float("Canon",
    // "originalLineColor") arrives with colour false but finds Kind::Colour, so it fails.
    if (colour != (RangeOf(component, field)->kind == Kind::Colour)) {
        Fail(component + "." + field,
             std::string("read as ") + (colour ? "a colour" : "a number") + " but is not one");
        return nullptr;
    }
    return Find(component, field);
}

float SceneValues::Float(const std::string& component, const std::string& field) const {
    const nlohmann::json* v = Lookup(component, field, false);
    return v ? v->get<float>() : 0.0f;
}

int SceneValues::Int(const std::string& component, const std::string& field) const {
    const nlohmann::json* v = Lookup(component, field, false);
    // A Number field passes Lookup too, and get<int>() would silently cut 9.5 to 9; this makes it
    // an error instead.
    if (v && !v->is_number_integer()) {
        Fail(component + "." + field, "must be a whole number");
        return 0;
    }
    return v ? v->get<int>() : 0;
}

Color SceneValues::Colour(const std::string& component, const std::string& field) const {
    const nlohmann::json* v = Lookup(component, field, true);
    if (!v) return Color::White();
    const std::string s = v->get<std::string>();
    // "#1F8FE080" splits into "1F8FE0" for the colour and "80" for alpha, 128 / 255 or about 0.5.
    // Seven characters mean no alpha part, hence fully opaque.
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(s.substr(1, 6), nullptr, 16));
    const float alpha = s.size() == 9 ? std::stoul(s.substr(7, 2), nullptr, 16) / 255.0f : 1.0f;
    return Color::FromHex(rgb, alpha);
}

}  // namespace hexpeg
