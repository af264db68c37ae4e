#include "app/Replay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/app/Files.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "scenes/ReplayTag.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;
using nlohmann::json;

namespace {

// A replay longer than this is not a match (an hour at 240 frames a second).
constexpr std::size_t kMaxFrames = 60ull * 60 * 240;
constexpr std::size_t kMaxTouches = 32;
// The clock caps a real delta at 1/3 s; anything past a minute is not a frame time.
constexpr double kMaxDelta = 60.0;
// Room for every frame to carry a touch (about 90 bytes a frame), looked at before parsing:
// the parsed document takes ten times the text.
constexpr std::size_t kMaxBytes = kMaxFrames * 128;
// A replay nests four deep (frames, a frame, its touches, a touch) and its summary a little
// more; far deeper is an attack on the parser's recursion, not a replay.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxContentBytes = 64 << 20;

constexpr std::pair<TouchPhase, const char*> kPhases[] = {{TouchPhase::Began, "began"},
                                                          {TouchPhase::Moved, "moved"},
                                                          {TouchPhase::Stationary, "stationary"},
                                                          {TouchPhase::Ended, "ended"},
                                                          {TouchPhase::Canceled, "canceled"}};
constexpr std::pair<Key, const char*> kKeys[] = {{Key::Escape, "Escape"}, {Key::C, "C"}};
constexpr std::pair<AppEvent, const char*> kAppEvents[] = {
    {AppEvent::FocusLost, "FocusLost"},
    {AppEvent::Background, "Background"},
    {AppEvent::CloseRequested, "CloseRequested"}};
constexpr int kMinScreen = 64;
constexpr int kMaxScreen = 16384;

const char* PhaseName(TouchPhase phase) {
    for (const auto& [p, name] : kPhases)
        if (p == phase) return name;
    return "began";
}

const char* KeyName(Key key) {
    for (const auto& [k, name] : kKeys)
        if (k == key) return name;
    return "Escape";
}

const char* AppEventName(AppEvent event) {
    for (const auto& [e, name] : kAppEvents)
        if (e == event) return name;
    return "FocusLost";
}

json TouchJson(const ReplayTouch& t) {
    return json::array(
        {t.finger, PhaseName(t.phase), t.position.x, t.position.y, t.delta.x, t.delta.y});
}

std::string Hex32(uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

uint64_t Fnv(uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

template <class T>
uint64_t FnvValue(uint64_t h, const T& v) {
    return Fnv(h, &v, sizeof v);
}

/// Reads the fields of one JSON object, remembering the first fault as "<where>: <why>".
class Reader {
public:
    Reader(std::string& error) : error_(error) {}

    bool Fail(const std::string& where, const std::string& why) {
        if (error_.empty()) error_ = where + ": " + why;
        return false;
    }
    const json* Field(const json& object, const char* key, const std::string& where) {
        const auto it = object.find(key);
        if (it == object.end()) {
            Fail(where + key, "missing");
            return nullptr;
        }
        return &*it;
    }
    bool Number(const json& v, const std::string& where, double lo, double hi, double& out) {
        if (!v.is_number()) return Fail(where, "must be a number");
        out = v.get<double>();
        if (!std::isfinite(out) || out < lo || out > hi)
            return Fail(where,
                        "out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
        return true;
    }
    bool Float(const json& v, const std::string& where, float& out) {
        double d = 0;
        if (!Number(v, where, -1e9, 1e9, d)) return false;
        out = static_cast<float>(d);
        return true;
    }
    template <class T>
    bool Integer(const json& v, const std::string& where, T& out) {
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
    bool Text(const json& v, const std::string& where, std::string& out) {
        if (!v.is_string()) return Fail(where, "must be text");
        out = v.get<std::string>();
        return true;
    }
    bool Touch(const json& v, const std::string& where, ReplayTouch& out) {
        if (!v.is_array() || v.size() != 6)
            return Fail(where, "must be [finger, phase, x, y, dx, dy]");
        if (!Integer(v[0], where + "[0]", out.finger)) return false;
        if (!v[1].is_string()) return Fail(where + "[1]", "must be a touch phase");
        const std::string phase = v[1].get<std::string>();
        bool known = false;
        for (const auto& [p, name] : kPhases)
            if (phase == name) out.phase = p, known = true;
        if (!known) return Fail(where + "[1]", "unknown touch phase '" + phase + "'");
        return Float(v[2], where + "[2]", out.position.x) &&
               Float(v[3], where + "[3]", out.position.y) &&
               Float(v[4], where + "[4]", out.delta.x) && Float(v[5], where + "[5]", out.delta.y);
    }
    bool Touches(const json& v, const std::string& where, std::vector<ReplayTouch>& out) {
        if (!v.is_array()) return Fail(where, "must be a list of touches");
        if (v.size() > kMaxTouches) return Fail(where, "more than 32 touches");
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!Touch(v[i], where + "[" + std::to_string(i) + "]", out[i])) return false;
        return true;
    }
    bool Frame(const json& v, const std::string& where, ReplayFrame& out) {
        // [delta, state], then as far as the frame has any: touches, keys, app events and
        // the screen's new size.
        if (!v.is_array() || v.size() < 2 || v.size() > 6)
            return Fail(where, "must be [delta, state, touches, keys, events, screen]");
        if (!Number(v[0], where + "[0]", 0.0, kMaxDelta, out.delta)) return false;
        std::string state;
        if (!Text(v[1], where + "[1]", state)) return false;
        if (state.size() != 8 || !std::all_of(state.begin(), state.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            }))
            return Fail(where + "[1]", "must be 8 hex digits");
        out.state = static_cast<uint32_t>(std::stoul(state, nullptr, 16));
        if (v.size() > 2 && !Touches(v[2], where + "[2]", out.touches)) return false;
        if (v.size() > 3) {
            const json& keys = v[3];
            if (!keys.is_array() || keys.size() > 8)
                return Fail(where + "[3]", "must be a short list of keys");
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const std::string at = where + "[3][" + std::to_string(i) + "]";
                if (!keys[i].is_string()) return Fail(at, "must be a key name");
                const std::string name = keys[i].get<std::string>();
                bool known = false;
                for (const auto& [k, n] : kKeys)
                    if (name == n) out.keys.push_back(k), known = true;
                if (!known) return Fail(at, "unknown key '" + name + "'");
            }
        }
        if (v.size() > 4) {
            const json& events = v[4];
            if (!events.is_array() || events.size() > 8)
                return Fail(where + "[4]", "must be a short list of app events");
            for (std::size_t i = 0; i < events.size(); ++i) {
                const std::string at = where + "[4][" + std::to_string(i) + "]";
                if (!events[i].is_string()) return Fail(at, "must be an app event name");
                const std::string name = events[i].get<std::string>();
                bool known = false;
                for (const auto& [e, n] : kAppEvents)
                    if (name == n) out.appEvents.push_back(e), known = true;
                if (!known) return Fail(at, "unknown app event '" + name + "'");
            }
        }
        if (v.size() > 5) {
            const json& screen = v[5];
            const std::string at = where + "[5]";
            if (!screen.is_array() || (screen.size() != 0 && screen.size() != 2))
                return Fail(at, "must be [] or [width, height]");
            if (screen.size() == 2) {
                ScreenSize size;
                if (!Integer(screen[0], at + "[0]", size.width) ||
                    !Integer(screen[1], at + "[1]", size.height))
                    return false;
                if (size.width < kMinScreen || size.height < kMinScreen ||
                    size.width > kMaxScreen || size.height > kMaxScreen)
                    return Fail(at, "must be from 64x64 to 16384x16384");
                out.resize = size;
            }
        }
        return true;
    }

private:
    std::string& error_;
};

}  // namespace

std::string WriteReplay(const Replay& r) {
    json frames = json::array();
    for (const ReplayFrame& f : r.frames) {
        json frame = json::array({f.delta, Hex32(f.state)});
        // Written as far as the frame has anything: most frames are [delta, state, touches].
        const std::size_t used = f.resize               ? 6
                                 : !f.appEvents.empty() ? 5
                                 : !f.keys.empty()      ? 4
                                 : !f.touches.empty()   ? 3
                                                        : 2;
        if (used > 2) {
            json touches = json::array();
            for (const ReplayTouch& t : f.touches)
                touches.push_back(TouchJson(t));
            frame.push_back(std::move(touches));
        }
        if (used > 3) {
            json keys = json::array();
            for (Key k : f.keys)
                keys.push_back(KeyName(k));
            frame.push_back(std::move(keys));
        }
        if (used > 4) {
            json events = json::array();
            for (AppEvent e : f.appEvents)
                events.push_back(AppEventName(e));
            frame.push_back(std::move(events));
        }
        if (used > 5) frame.push_back(json::array({f.resize->width, f.resize->height}));
        frames.push_back(std::move(frame));
    }
    json lead = json::array();
    for (const ReplayTouch& t : r.lead)
        lead.push_back(TouchJson(t));
    json doc = {
        {"format", Replay::kFormat},
        {"version", r.version},
        {"build", r.build},
        {"values", r.values},
        {"platform", {{"seed", r.seed}, {"match", r.matchId}, {"parameters", r.parameters}}},
        {"random", r.randomSeed},
        {"screen", {r.screenWidth, r.screenHeight}},
        {"settings", r.settings},
        {"clock",
         {{"time", r.clock.time},
          {"unscaledTime", r.clock.unscaledTime},
          {"fixedAccumulator", r.clock.fixedAccumulator},
          {"timeScale", r.clock.timeScale},
          {"fixedDeltaTime", r.clock.fixedDeltaTime}}},
        {"lead", std::move(lead)},
        {"autoplay", r.autoplay},
        {"physics", {{"scriptMode", r.physicsScriptMode}, {"layers", r.layers}}},
    };
    json answers = json::array();
    for (const ReplayAnswer& a : r.answers)
        answers.push_back(json::array({a.ok, a.reason}));
    doc["answers"] = std::move(answers);
    if (r.submittedScore)
        doc["submission"] = {{"score", *r.submittedScore}, {"frame", r.submissionFrame}};
    if (!r.summary.is_null()) {
        doc["summary"] = r.summary;
        doc["summaryFrame"] = r.summaryFrame;
    }
    // One frame a line keeps a replay readable and an edit easy to find.
    std::string text = doc.dump();
    text.pop_back();  // the closing brace
    text += ",\n\"frames\":[\n";
    for (std::size_t i = 0; i < frames.size(); ++i)
        text += frames[i].dump() + (i + 1 < frames.size() ? ",\n" : "\n");
    return text + "]}\n";
}

std::optional<Replay> ReadReplay(const std::string& text, std::string& error) {
    error.clear();
    Reader in(error);
    if (text.size() > kMaxBytes) {
        in.Fail("replay", "larger than " + std::to_string(kMaxBytes) + " bytes");
        return std::nullopt;
    }
    if (!JsonDepthWithin(text, kMaxDepth)) {
        in.Fail("replay", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return std::nullopt;
    }
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        in.Fail("replay", "not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        in.Fail("replay", "must be a JSON object");
        return std::nullopt;
    }
    Replay r;
    std::string format;
    const json* v = in.Field(doc, "format", "");
    if (!v || !in.Text(*v, "format", format)) return std::nullopt;
    if (format != Replay::kFormat) {
        in.Fail("format", "'" + format + "' is not a replay");
        return std::nullopt;
    }
    v = in.Field(doc, "version", "");
    if (!v || !in.Integer(*v, "version", r.version)) return std::nullopt;
    if (r.version != Replay::kVersion) {
        in.Fail("version", std::to_string(r.version) + " is not read by this build (it reads " +
                               std::to_string(Replay::kVersion) + ")");
        return std::nullopt;
    }
    if (!(v = in.Field(doc, "build", "")) || !in.Text(*v, "build", r.build)) return std::nullopt;
    if (!(v = in.Field(doc, "values", "")) || !in.Text(*v, "values", r.values)) return std::nullopt;

    const json* platform = in.Field(doc, "platform", "");
    if (!platform) return std::nullopt;
    if (!platform->is_object()) {
        in.Fail("platform", "must be an object");
        return std::nullopt;
    }
    if (!(v = in.Field(*platform, "seed", "platform.")) || !in.Integer(*v, "platform.seed", r.seed))
        return std::nullopt;
    if (!(v = in.Field(*platform, "match", "platform.")) ||
        !in.Integer(*v, "platform.match", r.matchId))
        return std::nullopt;
    if (r.matchId < 1) {
        in.Fail("platform.match", "must be at least 1");
        return std::nullopt;
    }
    if (!(v = in.Field(*platform, "parameters", "platform."))) return std::nullopt;
    if (!v->is_object()) {
        in.Fail("platform.parameters", "must be an object");
        return std::nullopt;
    }
    for (auto it = v->begin(); it != v->end(); ++it) {
        std::string value;
        if (!in.Text(it.value(), "platform.parameters." + it.key(), value)) return std::nullopt;
        r.parameters[it.key()] = value;
    }
    if (!(v = in.Field(doc, "random", "")) || !in.Integer(*v, "random", r.randomSeed))
        return std::nullopt;
    if (r.randomSeed == 0) {
        in.Fail("random", "must not be 0");
        return std::nullopt;
    }
    if (!(v = in.Field(doc, "screen", ""))) return std::nullopt;
    if (!v->is_array() || v->size() != 2 || !in.Integer((*v)[0], "screen[0]", r.screenWidth) ||
        !in.Integer((*v)[1], "screen[1]", r.screenHeight)) {
        in.Fail("screen", "must be [width, height]");
        return std::nullopt;
    }
    if (r.screenWidth < kMinScreen || r.screenHeight < kMinScreen || r.screenWidth > kMaxScreen ||
        r.screenHeight > kMaxScreen) {
        in.Fail("screen", "must be from 64x64 to 16384x16384");
        return std::nullopt;
    }
    if (!(v = in.Field(doc, "settings", ""))) return std::nullopt;
    if (!v->is_object()) {
        in.Fail("settings", "must be an object");
        return std::nullopt;
    }
    for (auto it = v->begin(); it != v->end(); ++it) {
        int value = 0;
        if (!in.Integer(it.value(), "settings." + it.key(), value)) return std::nullopt;
        r.settings[it.key()] = value;
    }
    const json* clock = in.Field(doc, "clock", "");
    if (!clock) return std::nullopt;
    if (!clock->is_object()) {
        in.Fail("clock", "must be an object");
        return std::nullopt;
    }
    double scale = 1.0, fixed = 0.02;
    if (!(v = in.Field(*clock, "time", "clock.")) ||
        !in.Number(*v, "clock.time", 0.0, 1e12, r.clock.time) ||
        !(v = in.Field(*clock, "unscaledTime", "clock.")) ||
        !in.Number(*v, "clock.unscaledTime", 0.0, 1e12, r.clock.unscaledTime) ||
        !(v = in.Field(*clock, "fixedAccumulator", "clock.")) ||
        !in.Number(*v, "clock.fixedAccumulator", 0.0, 100.0, r.clock.fixedAccumulator) ||
        !(v = in.Field(*clock, "timeScale", "clock.")) ||
        !in.Number(*v, "clock.timeScale", 0.0, 100.0, scale) ||
        !(v = in.Field(*clock, "fixedDeltaTime", "clock.")) ||
        !in.Number(*v, "clock.fixedDeltaTime", 1e-4, 1.0, fixed))
        return std::nullopt;
    r.clock.timeScale = static_cast<float>(scale);
    r.clock.fixedDeltaTime = static_cast<float>(fixed);
    if (!(v = in.Field(doc, "lead", "")) || !in.Touches(*v, "lead", r.lead)) return std::nullopt;
    if (!(v = in.Field(doc, "autoplay", ""))) return std::nullopt;
    if (!v->is_boolean()) {
        in.Fail("autoplay", "must be true or false");
        return std::nullopt;
    }
    r.autoplay = v->get<bool>();
    const json* physics = in.Field(doc, "physics", "");
    if (!physics) return std::nullopt;
    const json* mode =
        physics->is_object() ? in.Field(*physics, "scriptMode", "physics.") : nullptr;
    const json* layers = physics->is_object() ? in.Field(*physics, "layers", "physics.") : nullptr;
    if (!mode || !layers || !mode->is_boolean() || !layers->is_array() || layers->size() != 32) {
        in.Fail("physics", "must be {\"scriptMode\": true|false, \"layers\": [32 masks]}");
        return std::nullopt;
    }
    r.physicsScriptMode = mode->get<bool>();
    r.layers.resize(32);
    for (std::size_t i = 0; i < 32; ++i)
        if (!in.Integer((*layers)[i], "physics.layers[" + std::to_string(i) + "]", r.layers[i]))
            return std::nullopt;

    const json* frames = in.Field(doc, "frames", "");
    if (!frames) return std::nullopt;
    if (!frames->is_array() || frames->empty()) {
        in.Fail("frames", "must be a non-empty list");
        return std::nullopt;
    }
    if (frames->size() > kMaxFrames) {
        in.Fail("frames", "more than " + std::to_string(kMaxFrames) + " frames");
        return std::nullopt;
    }
    r.frames.resize(frames->size());
    for (std::size_t i = 0; i < frames->size(); ++i)
        if (!in.Frame((*frames)[i], "frames[" + std::to_string(i) + "]", r.frames[i]))
            return std::nullopt;

    if (!(v = in.Field(doc, "answers", ""))) return std::nullopt;
    if (!v->is_array() || v->size() > kMaxFrames) {
        in.Fail("answers", "must be a list of [ok, reason]");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        const json& a = (*v)[i];
        ReplayAnswer answer;
        if (!a.is_array() || a.size() != 2 || !a[0].is_boolean() ||
            !in.Text(a[1], "answers[" + std::to_string(i) + "][1]", answer.reason)) {
            in.Fail("answers[" + std::to_string(i) + "]", "must be [ok, reason]");
            return std::nullopt;
        }
        answer.ok = a[0].get<bool>();
        r.answers.push_back(std::move(answer));
    }
    if (const auto s = doc.find("submission"); s != doc.end()) {
        int32_t score = 0;
        if (!s->is_object() || !(v = in.Field(*s, "score", "submission.")) ||
            !in.Integer(*v, "submission.score", score) ||
            !(v = in.Field(*s, "frame", "submission.")) ||
            !in.Integer(*v, "submission.frame", r.submissionFrame)) {
            in.Fail("submission", "must be {\"score\": N, \"frame\": F}");
            return std::nullopt;
        }
        if (r.submissionFrame >= r.frames.size()) {
            in.Fail("submission.frame", "is past the last frame");
            return std::nullopt;
        }
        r.submittedScore = score;
    }
    if (const auto s = doc.find("summary"); s != doc.end()) {
        if (!s->is_object()) {
            in.Fail("summary", "must be an object");
            return std::nullopt;
        }
        r.summary = *s;
        if (!(v = in.Field(doc, "summaryFrame", "")) ||
            !in.Integer(*v, "summaryFrame", r.summaryFrame))
            return std::nullopt;
        if (r.summaryFrame >= r.frames.size()) {
            in.Fail("summaryFrame", "is past the last frame");
            return std::nullopt;
        }
    }
    if (!r.submittedScore && r.summary.is_null()) {
        in.Fail("replay", "has neither a summary nor a submission to check");
        return std::nullopt;
    }
    return r;
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error) {
    std::string text, why;
    if (ReadRegularFile(path, kMaxBytes, text, why) != ReadStatus::Ok) {
        error = path + ": " + why;
        return std::nullopt;
    }
    auto replay = ReadReplay(text, error);
    if (!replay) error = path + ": " + error;
    return replay;
}

std::string GameValuesHash() {
    namespace fs = std::filesystem;
    uint64_t h = 0xCBF29CE484222325ull;
    const std::pair<std::string, fs::path> folders[] = {
        {"values", fs::path(SceneValues::ContentDir()) / "values"},
        {"boards", fs::path(SceneValues::ContentDir()) / "boards"}};
    for (const auto& [name, folder] : folders) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path());
        std::sort(files.begin(), files.end());  // directory order differs between machines
        for (const fs::path& file : files) {
            const std::string label = name + "/" + file.filename().string();
            h = Fnv(h, label.data(), label.size() + 1);
            // One that cannot be read hashes as empty; the loaders name it.
            std::string bytes, why;
            ReadRegularFile(file.string(), kMaxContentBytes, bytes, why);
            h = Fnv(h, bytes.data(), bytes.size());
            h = FnvValue(h, bytes.size());
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

uint32_t EngineStateHash() {
    if (!Engine::Exists()) return 0;
    Engine& engine = Engine::Get();
    uint64_t h = 0xCBF29CE484222325ull;
    h = FnvValue(h, engine.random().state);
    h = FnvValue(h, engine.clock().time);
    h = FnvValue(h, engine.clock().fixedAccumulator);
    for (Scene* scene : SceneManager::LoadedScenes()) {
        h = Fnv(h, scene->name().data(), scene->name().size());
        scene->ForEachEntity([&](Entity& e) {
            if (e.CompareTag(kReplayTagTag)) return;  // only a watched run has it
            const Transform& t = e.transform();
            const Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
            const float values[] = {p.x, p.y, p.z, r.x, r.y, r.z, s.x, s.y, s.z};
            h = Fnv(h, values, sizeof values);
            h = FnvValue(h, e.activeSelf());
        });
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t FrameDigest(const ReplayFrame& frame) {
    uint64_t h = 0xCBF29CE484222325ull;
    h = FnvValue(h, EngineStateHash());
    h = FnvValue(h, frame.delta);
    for (const ReplayTouch& t : frame.touches) {
        const float values[] = {t.position.x, t.position.y, t.delta.x, t.delta.y};
        h = FnvValue(h, t.finger);
        h = FnvValue(h, t.phase);
        h = Fnv(h, values, sizeof values);
    }
    for (Key k : frame.keys)
        h = FnvValue(h, k);
    for (AppEvent e : frame.appEvents)
        h = FnvValue(h, e);
    if (frame.resize) {
        h = FnvValue(h, frame.resize->width);
        h = FnvValue(h, frame.resize->height);
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

uint64_t MatchRandomSeed(uint64_t platformSeed, int64_t matchId) {
    // SplitMix64 of the pair.
    uint64_t z = platformSeed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(matchId + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z ? z : 1;
}

}  // namespace hexpeg
