/*
 * Turns a recorded match into bytes and back, in two forms: a readable JSON document and a packed
 * binary one. WriteReplay emits the binary form; ReadReplay looks at the leading bytes and either
 * hands over to ReadCompact or parses JSON. A fault is reported in the caller's error string as a
 * path and a reason, and the reader then returns nothing rather than a partial replay. The
 * functions at the end compute the digests and the seed that tie a replay to the game's data, the
 * engine's state and one match.
 */
#include "app/Replay.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <type_traits>

#include "app/Compression.h"
#include "platform/app/Files.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/Fnv.h"
#include "platform/core/JsonReader.h"
#include "platform/physics/StateDigest.h"
#include "scenes/ReplayTag.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;
using nlohmann::json;

namespace {

// A replay longer than this is not a match (an hour at 240 frames a second).
constexpr std::size_t kMaxFrames = 60ull * 60 * 240;
// Holds for one frame and for the lead touches, in both forms. The JSON reader's message spells
// the number out, so the two change together.
constexpr std::size_t kMaxTouches = 32;
// The clock caps a real delta at 1/3 s; anything past a minute is not a frame time.
constexpr double kMaxDelta = 60.0;
// Room for every frame to carry a touch (about 90 bytes a frame), looked at before parsing:
// the parsed document takes ten times the text.
constexpr std::size_t kMaxBytes = kMaxFrames * 128;
// A replay nests four deep (frames, a frame, its touches, a touch) and its summary a little
// more; far deeper is an attack on the parser's recursion, not a replay.
constexpr int kMaxDepth = 32;
// The most GameValuesHash reads of one content file: 64 MiB.
constexpr std::size_t kMaxContentBytes = 64 << 20;

// The order is part of the compact format, which stores a position in this table, while JSON
// stores the name: Moved is 1 in one and "moved" in the other. Reordering entries or inserting one
// in the middle would change what stored replays mean, so new ones go at the end.
constexpr std::pair<TouchPhase, const char*> kPhases[] = {{TouchPhase::Began, "began"},
                                                          {TouchPhase::Moved, "moved"},
                                                          {TouchPhase::Stationary, "stationary"},
                                                          {TouchPhase::Ended, "ended"},
                                                          {TouchPhase::Canceled, "canceled"}};
// Stored by position in compact replays, like the phases, so the order must stay. A key missing
// from this table has no spelling of its own in either form.
constexpr std::pair<Key, const char*> kKeys[] = {{Key::Escape, "Escape"}, {Key::C, "C"}};
constexpr std::pair<AppEvent, const char*> kAppEvents[] = {
    {AppEvent::FocusLost, "FocusLost"},
    {AppEvent::Background, "Background"},
    {AppEvent::CloseRequested, "CloseRequested"}};
// These bounds hold for the starting screen and for a resize during the match. The error texts
// repeat them as 64x64 and 16384x16384.
constexpr int kMinScreen = 64;
constexpr int kMaxScreen = 16384;

// A value outside the table gets the first entry's name, so what is written is still a name the
// reader accepts. IndexOf falls back to position 0 in the same way, which keeps the two forms in
// agreement; the key and app event versions below follow the same rule.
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

// The order of these six values is what Reader::Touch reads back by index.
json TouchJson(const ReplayTouch& t) {
    return json::array(
        {t.finger, PhaseName(t.phase), t.position.x, t.position.y, t.delta.x, t.delta.y});
}

// Leading zeros are kept because Reader::Frame insists on exactly eight digits: 0x1a2b becomes
// "00001a2b". The buffer has room for those eight and the terminating nul.
std::string Hex32(uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

/// The replay's own fields on the shared reader: touches and frames.
class Reader : public JsonReader {
public:
    explicit Reader(std::string& error) : JsonReader(&error) {}

    // The same range of plus or minus 1e9 that CheckReplay applies to touches from the compact
    // form, so both forms accept the same coordinates.
    bool Float(const json& v, const std::string& where, float& out) {
        return Number(v, where, -1e9, 1e9, out);
    }
    // Checks the shape first, so the indexing below stays in bounds, then reads left to right and
    // stops at the first bad element. On failure the touch may be half filled; that does no harm
    // as the callers drop the whole replay.
    bool Touch(const json& v, const std::string& where, ReplayTouch& out) {
        if (!v.is_array() || v.size() != 6)
            return Fail(where, "must be [finger, phase, x, y, dx, dy]");
        if (!Whole(v[0], where + "[0]", out.finger)) return false;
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
        // The count has been checked by now, so the input cannot make this allocate more than 32
        // touches.
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!Touch(v[i], where + "[" + std::to_string(i) + "]", out[i])) return false;
        return true;
    }
    // Reads one frame of two to six elements. A part that is left off leaves its member of the
    // result untouched, so the frame passed in must be freshly made.
    bool Frame(const json& v, const std::string& where, ReplayFrame& out) {
        // [delta, state], then as far as the frame has any: touches, keys, app events and
        // the screen's new size.
        if (!v.is_array() || v.size() < 2 || v.size() > 6)
            return Fail(where, "must be [delta, state, touches, keys, events, screen]");
        if (!Number(v[0], where + "[0]", 0.0, kMaxDelta, out.delta)) return false;
        std::string state;
        if (!Text(v[1], where + "[1]", state)) return false;
        // With exactly eight hex digits the stoul below can neither throw nor go past 32 bits. The
        // digit test also refuses what stoul would let through, such as a sign, leading spaces or
        // "0x". The cast is needed because isxdigit is undefined for negative char values.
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
            // An empty list is taken as no resize, the same as leaving the element off.
            if (!screen.is_array() || (screen.size() != 0 && screen.size() != 2))
                return Fail(at, "must be [] or [width, height]");
            if (screen.size() == 2) {
                ScreenSize size;
                if (!Whole(screen[0], at + "[0]", size.width) ||
                    !Whole(screen[1], at + "[1]", size.height))
                    return false;
                if (size.width < kMinScreen || size.height < kMinScreen ||
                    size.width > kMaxScreen || size.height > kMaxScreen)
                    return Fail(at, "must be from 64x64 to 16384x16384");
                out.resize = size;
            }
        }
        return true;
    }
};

// The compact form: kMagic, its version byte, then one zstd frame (with a checksum) of the
// fields in the order WriteCompact puts them. Whole numbers are LEB128 varints (signed ones
// zigzagged); doubles, floats and digests their own little-endian bytes, so nothing is rounded.
// Frames go as columns, which is what packs them: frame times as runs, the digests, then only
// the frames that have input, each with its distance from the one before.
constexpr char kMagic[] = "HXPR";
// Leaves out the literal's terminating nul: kMagic is five bytes long, of which four are written.
constexpr std::size_t kMagicSize = 4;
// Only the writer needs this. A zstd frame unpacks the same way whatever level made it, so the
// level can change without a new format version.
constexpr int kCompressionLevel = 19;
// Far above any match's body (about 40 bytes a frame), looked at before inflating.
constexpr std::size_t kMaxBodyBytes = 64 << 20;
// Caps the platform parameters and the settings, each on its own, when a compact replay is read.
constexpr std::size_t kMaxTableEntries = 4096;

constexpr double kNanos = 1e9;
constexpr int64_t kMicro = 1000;  // nanoseconds

/// The whole nanoseconds a frame time is made of, when it is exactly that many over 1e9.
std::optional<int64_t> NanosOf(double delta) {
    // Written as a negation so that NaN, which fails both comparisons, is turned away too. The
    // upper bound keeps the rounded product at 60,000,000,000 or less, well inside int64_t.
    if (!(delta >= 0.0 && delta <= kMaxDelta)) return std::nullopt;
    const auto n = static_cast<int64_t>(std::llround(delta * kNanos));
    // Rebuilds the time with the same division ReadCompact uses and compares bits, so a time is
    // accepted only if it comes back exactly. 0.016667 gives 16,667,000 and passes; 1.0 / 60
    // rounds to 16,666,667, comes back as 0.016666667 and is refused. Negative zero is refused as
    // well, because it comes back as positive zero.
    const double back = static_cast<double>(n) / kNanos;
    if (std::memcmp(&back, &delta, sizeof delta) != 0) return std::nullopt;
    return n;
}

// Says which parts follow for a frame with input; touches plus app events is 1 + 4 = 5. The values
// are stored in compact replays, and ReadCompact refuses anything above 15, so a new bit needs
// that limit raised and a new format version.
enum InputBits : uint8_t { kHasTouches = 1, kHasKeys = 2, kHasEvents = 4, kHasResize = 8 };

// The position is the number the compact form stores, and Unpacker::Named turns it back into the
// value. A value that is not in the table gives 0, the first entry.
template <class T, std::size_t N>
std::size_t IndexOf(const std::pair<T, const char*> (&table)[N], T value) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].first == value) return i;
    return 0;
}

// Decodes each character in full instead of only looking at its byte pattern, because nlohmann's
// dump throws on text that is not valid UTF-8. For example C3 A9 has a two-byte lead, starts with
// code 3 and ends as 3 << 6 | 0x29 = 0xE9, which is fine; C0 80 decodes to 0, which is below 0x80
// and refused. Empty text passes.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 0;
        // A length of 0 means a byte that cannot start a character, such as a stray continuation
        // byte. The second test keeps the loop below from reading past the end when the last
        // character is cut off.
        if (n == 0 || i + n > text.size()) return false;
        // Drops the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four. A single byte is taken whole, since the shifted mask would cost
        // it a bit.
        uint32_t code = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and past the last code point are not UTF-8.
        constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[n] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += n;
    }
    return true;
}

// Appends values to one growing buffer with no tags or separators between them. Unpacker must
// therefore make the matching calls in the same order and with the same types, or everything after
// the first difference is misread.
class Packer {
public:
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    // Values under 128 take one byte, and the loop's final write makes zero a byte of its own too.
    void Unsigned(uint64_t v) {
        while (v >= 0x80) {
            out_ += static_cast<char>((v & 0x7F) | 0x80);
            v >>= 7;
        }
        out_ += static_cast<char>(v);
    }
    // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. The shift by 63
    // yields all ones for a negative value and 0 otherwise, and the doubling is done unsigned so
    // that it cannot overflow.
    void Signed(int64_t v) {
        Unsigned((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    template <class T>
    void Raw(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        // Stored bytes are little-endian whatever machine writes them, so a replay moves between
        // machines. Unpacker::Raw undoes this with the same reversal.
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(bytes, bytes + sizeof v);
        out_.append(reinterpret_cast<const char*>(bytes), sizeof v);
    }
    // The length goes first, in bytes and not characters, so the text may hold any byte, a nul
    // included.
    void Text(const std::string& s) {
        Unsigned(s.size());
        out_ += s;
    }
    // Each touch takes a finger, a phase position and four 4-byte floats, in the order
    // Unpacker::Touches reads them.
    void Touches(const std::vector<ReplayTouch>& touches) {
        Unsigned(touches.size());
        for (const ReplayTouch& t : touches) {
            Signed(t.finger);
            Unsigned(IndexOf(kPhases, t.phase));
            Raw(t.position.x);
            Raw(t.position.y);
            Raw(t.delta.x);
            Raw(t.delta.y);
        }
    }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

/// Reads the compact body, remembering the first fault as "<where>: <why>".
class Unpacker {
public:
    // Keeps references and not copies, so the body and the error string must both outlive this
    // object. In ReadCompact the body is a local declared before it.
    Unpacker(const std::string& in, std::string& error) : in_(in), error_(error) {}

    // Returns false so that a caller can report and give up in one statement. A later fault does
    // not replace the first, which is the one nearest the cause.
    bool Fail(const std::string& where, const std::string& why) {
        if (error_.empty()) error_ = where + ": " + why;
        return false;
    }
    // Takes at most ten bytes, at shifts 0, 7 and so on up to 63. If the tenth still says that
    // more follow, the value cannot be a 64-bit number, and the read fails instead of shifting by
    // 64 or more, which is undefined.
    bool Unsigned(const std::string& where, uint64_t& out) {
        out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= in_.size()) return Fail(where, "cut short");
            const auto byte = static_cast<unsigned char>(in_[at_++]);
            out |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return true;
        }
        return Fail(where, "not a number");
    }
    // The signedness of the target decides the decoding, so the field's type must match the Packer
    // call that wrote it. A stored 4 is 4 for an unsigned field but 2 for a signed one. Values too
    // large for the type are refused and not cut down.
    template <class T>
    bool Whole(const std::string& where, T& out) {
        uint64_t u = 0;
        if (!Unsigned(where, u)) return false;
        if constexpr (std::is_unsigned_v<T>) {
            if (u > std::numeric_limits<T>::max()) return Fail(where, "out of range");
            out = static_cast<T>(u);
        } else {
            // Undoes the zigzag: the low bit carries the sign and the rest the size. For 3 that is
            // 1 ^ -1 = -2, for 4 it is 2 ^ 0 = 2.
            const int64_t v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                return Fail(where, "out of range");
            out = static_cast<T>(v);
        }
        return true;
    }
    /// A count of things that each take at least one byte of what is left, and at most `most`.
    bool Count(const std::string& where, std::size_t most, std::size_t& out) {
        if (!Whole(where, out)) return false;
        // Tying the count to the bytes that are left stops a tiny input from asking for a huge
        // vector: a count of a million with 20 bytes to go fails here, before the caller resizes
        // anything.
        if (out > most || out > in_.size() - at_)
            return Fail(where, "more than " + std::to_string(std::min(most, in_.size() - at_)));
        return true;
    }
    template <class T>
    bool Raw(const std::string& where, T& out) {
        // Compares with what is left instead of adding to the position, so the test cannot wrap
        // around. The copies go through memcpy because the value may start at any byte, aligned or
        // not.
        if (in_.size() - at_ < sizeof out) return Fail(where, "cut short");
        unsigned char bytes[sizeof out];
        std::memcpy(bytes, in_.data() + at_, sizeof out);
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(bytes, bytes + sizeof out);
        std::memcpy(&out, bytes, sizeof out);
        at_ += sizeof out;
        return true;
    }
    bool Text(const std::string& where, std::string& out) {
        std::size_t size = 0;
        if (!Count(where, kMaxBodyBytes, size)) return false;
        // Count has already shown that this many bytes remain, so neither the copy nor the new
        // position runs past the end.
        out.assign(in_, at_, size);
        at_ += size;
        // The JSON form must be able to say it.
        if (!IsUtf8(out)) return Fail(where, "not UTF-8 text");
        return true;
    }
    // Reads the bools that the writer sends through Unsigned. Any other number is refused, as it
    // means that the input is damaged or was written in another layout.
    bool Flag(const std::string& where, bool& out) {
        uint8_t v = 0;
        if (!Whole(where, v)) return false;
        if (v > 1) return Fail(where, "must be 0 or 1");
        out = v == 1;
        return true;
    }
    // Turns a stored position back into its value, the reverse of IndexOf. The position comes from
    // the input, so it is checked against the table's length before it is used.
    template <class T, std::size_t N>
    bool Named(const std::string& where, const std::pair<T, const char*> (&table)[N], T& out) {
        std::size_t i = 0;
        if (!Whole(where, i)) return false;
        if (i >= N) return Fail(where, "unknown (" + std::to_string(i) + ")");
        out = table[i].first;
        return true;
    }
    // Follows Packer::Touches field by field. The floats are taken as they come, NaN and infinity
    // included; CheckReplay looks at their range once the whole replay is read.
    bool Touches(const std::string& where, std::vector<ReplayTouch>& out) {
        std::size_t count = 0;
        if (!Count(where, kMaxTouches, count)) return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            ReplayTouch& t = out[i];
            if (!Whole(at, t.finger) || !Named(at, kPhases, t.phase) || !Raw(at, t.position.x) ||
                !Raw(at, t.position.y) || !Raw(at, t.delta.x) || !Raw(at, t.delta.y))
                return false;
        }
        return true;
    }
    bool done() const { return at_ == in_.size(); }

private:
    const std::string& in_;
    // Never goes past the end of the input. The subtractions in Count and Raw depend on that,
    // since they are unsigned and would wrap to a huge number otherwise.
    std::size_t at_ = 0;
    std::string& error_;
};

// Writes the fields untagged, so ReadCompact has to read them in exactly this order; a change on
// one side needs the same change on the other and a new version number. The result is empty if
// compression fails. Ranges are not checked here but when the replay is read.
std::string WriteCompact(const Replay& r) {
    Packer p;
    p.Text(r.build);
    p.Text(r.values);
    p.Unsigned(r.seed);
    p.Signed(r.matchId);
    p.Unsigned(r.parameters.size());
    for (const auto& [key, value] : r.parameters) {
        p.Text(key);
        p.Text(value);
    }
    p.Unsigned(r.randomSeed);
    p.Signed(r.screenWidth);
    p.Signed(r.screenHeight);
    p.Unsigned(r.settings.size());
    for (const auto& [key, value] : r.settings) {
        p.Text(key);
        p.Signed(value);
    }
    p.Raw(r.clock.time);
    p.Raw(r.clock.unscaledTime);
    p.Raw(r.clock.fixedAccumulator);
    p.Raw(r.clock.timeScale);
    p.Raw(r.clock.fixedDeltaTime);
    p.Unsigned(r.physicsScriptMode);
    p.Unsigned(r.layers.size());
    for (uint32_t mask : r.layers)
        p.Unsigned(mask);
    p.Touches(r.lead);
    p.Unsigned(r.autoplay);
    p.Unsigned(r.answers.size());
    // Bit 0 ok, bit 1 a frame follows: replays written before answers kept their frame read
    // the same.
    for (const ReplayAnswer& a : r.answers) {
        // An accepted answer with a frame is 1 + 2 = 3, followed by its reason and then the frame.
        // Without a frame nothing takes its place.
        p.Unsigned((a.ok ? 1u : 0u) | (a.frame ? 2u : 0u));
        p.Text(a.reason);
        if (a.frame) p.Unsigned(*a.frame);
    }
    // A flag that says whether the score and its frame follow.
    p.Unsigned(r.submittedScore.has_value());
    if (r.submittedScore) {
        p.Signed(*r.submittedScore);
        p.Unsigned(r.submissionFrame);
    }
    // No summary is written as empty text. That cannot be confused with a real one, because even
    // an empty object dumps as "{}".
    p.Text(r.summary.is_null() ? std::string() : r.summary.dump());
    // Without a summary the frame goes out as 0, since CheckReplay refuses any other number there.
    p.Unsigned(r.summary.is_null() ? 0 : r.summaryFrame);

    p.Unsigned(r.frames.size());
    // One digest above 16 bits is enough to make all of them four bytes wide and to select the
    // wide version. FrameDigest keeps to 16 bits, so replays stamped by it get the narrow one.
    const bool wide = std::any_of(r.frames.begin(), r.frames.end(),
                                  [](const ReplayFrame& f) { return f.state > 0xFFFF; });
    // A window's clock ticks in whole microseconds: its times go in those, which packs them
    // tighter than nanoseconds would (version 2 has nanoseconds only).
    int64_t unit = 1;
    if (!wide) {
        // Starts from microseconds and drops to nanoseconds if a single time needs them. Times
        // that are not whole nanoseconds have no say, as they go out as raw bytes. Afterwards each
        // whole time is a multiple of the unit, so the division of the differences below leaves no
        // remainder.
        unit = kMicro;
        for (const ReplayFrame& f : r.frames)
            if (const auto nanos = NanosOf(f.delta); nanos && *nanos % kMicro != 0) unit = 1;
        p.Unsigned(static_cast<uint64_t>(unit));
    }
    int64_t lastNanos = 0;
    for (std::size_t i = 0; i < r.frames.size();) {
        // Gathers neighbouring frames with the same time into one run. Bits are compared and not
        // values, so that each frame gets back exactly its own: 0.0 and -0.0 are equal as numbers
        // but do not share a run.
        std::size_t run = 1;
        while (i + run < r.frames.size() &&
               std::memcmp(&r.frames[i + run].delta, &r.frames[i].delta, sizeof(double)) == 0)
            ++run;
        // A window's frame time is its clock's nanoseconds over 1e9: then it goes as the
        // change in nanoseconds from the last such time, else as its eight bytes.
        const double delta = r.frames[i].delta;
        const auto nanos = NanosOf(delta);
        // The low bit says how the time is stored and the rest is the length: three frames give 7
        // when the time follows as a change in units, 6 when it follows as eight raw bytes.
        p.Unsigned(run << 1 | (nanos ? 1 : 0));
        if (nanos) {
            // With a unit of 1000, a first time of 16,667,000 is stored as 16667 because the last
            // one starts at 0, and 16,666,000 after it as -1. A raw time leaves the last value
            // alone, and the reader does the same; both sides must agree on this or later times
            // drift.
            p.Signed((*nanos - lastNanos) / unit);
            lastNanos = *nanos;
        } else {
            p.Raw(delta);
        }
        i += run;
    }
    // One fixed-width digest a frame. No count is needed, as the number of frames is already
    // written.
    for (const ReplayFrame& f : r.frames)
        if (wide)
            p.Raw(f.state);
        else
            p.Raw(static_cast<uint16_t>(f.state));
    // The reader needs the number of entries before the first one, hence a pass of its own. Its
    // test must pick the same frames as the bits below, or the reader would look for too many
    // entries or too few.
    std::size_t withInput = 0;
    for (const ReplayFrame& f : r.frames)
        withInput += !f.touches.empty() || !f.keys.empty() || !f.appEvents.empty() || f.resize;
    p.Unsigned(withInput);
    std::size_t last = 0;
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        const ReplayFrame& f = r.frames[i];
        const unsigned bits = (f.touches.empty() ? 0 : kHasTouches) |
                              (f.keys.empty() ? 0 : kHasKeys) |
                              (f.appEvents.empty() ? 0 : kHasEvents) | (f.resize ? kHasResize : 0);
        if (!bits) continue;
        // Frames 0, 5 and 6 are stored as gaps 0, 5 and 1. Only the first gap can be 0, when the
        // very first frame has input, and the reader counts on that.
        p.Unsigned(i - last);
        last = i;
        p.Unsigned(bits);
        // The parts follow in the order of their bits, with nothing between them; ReadCompact
        // tests the bits in the same order.
        if (bits & kHasTouches) p.Touches(f.touches);
        if (bits & kHasKeys) {
            p.Unsigned(f.keys.size());
            for (Key k : f.keys)
                p.Unsigned(IndexOf(kKeys, k));
        }
        if (bits & kHasEvents) {
            p.Unsigned(f.appEvents.size());
            for (AppEvent e : f.appEvents)
                p.Unsigned(IndexOf(kAppEvents, e));
        }
        if (bits & kHasResize) {
            p.Signed(f.resize->width);
            p.Signed(f.resize->height);
        }
    }
    // A zstd frame is never empty, even for empty content, so an empty result can only mean that
    // compression failed.
    const std::string packed = ZstdCompress(p.bytes(), kCompressionLevel);
    if (packed.empty()) return {};
    std::string out(kMagic, kMagicSize);
    // The version stays outside the packed part, so a reader can turn down a layout it does not
    // know before unpacking anything.
    out += static_cast<char>(wide ? Replay::kWideCompactVersion : Replay::kCompactVersion);
    return out + packed;
}

/// What a replay must be, whichever form it came in: checked once it is read.
bool CheckReplay(const Replay& r, Reader& in) {
    // Fields are named by their JSON paths, so a fault reads the same whichever form the replay
    // had.
    if (r.matchId < 1) return in.Fail("platform.match", "must be at least 1");
    if (r.randomSeed == 0) return in.Fail("random", "must not be 0");
    const auto screenFits = [](int w, int h) {
        return w >= kMinScreen && h >= kMinScreen && w <= kMaxScreen && h <= kMaxScreen;
    };
    if (!screenFits(r.screenWidth, r.screenHeight))
        return in.Fail("screen", "must be from 64x64 to 16384x16384");
    // Raw floats and doubles from the compact form can hold NaN or infinity, which JSON has no way
    // to write, so they are ruled out here by name.
    const auto within = [](double v, double lo, double hi) {
        return std::isfinite(v) && v >= lo && v <= hi;
    };
    if (!within(r.clock.time, 0.0, 1e12) || !within(r.clock.unscaledTime, 0.0, 1e12) ||
        !within(r.clock.fixedAccumulator, 0.0, 100.0) || !within(r.clock.timeScale, 0.0, 100.0) ||
        !within(r.clock.fixedDeltaTime, 1e-4, 1.0))
        return in.Fail("clock", "out of range");
    if (r.layers.size() != 32) return in.Fail("physics.layers", "must be 32 masks");
    const auto touchesFit = [&](const std::vector<ReplayTouch>& touches) {
        for (const ReplayTouch& t : touches)
            for (const float v : {t.position.x, t.position.y, t.delta.x, t.delta.y})
                if (!within(v, -1e9, 1e9)) return false;
        return true;
    };
    if (!touchesFit(r.lead)) return in.Fail("lead", "a touch out of range [-1e9, 1e9]");
    if (r.frames.empty()) return in.Fail("frames", "must not be empty");
    if (r.frames.size() > kMaxFrames)
        return in.Fail("frames", "more than " + std::to_string(kMaxFrames) + " frames");
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        const ReplayFrame& f = r.frames[i];
        const std::string at = "frames[" + std::to_string(i) + "]";
        if (!within(f.delta, 0.0, kMaxDelta))
            return in.Fail(at + ".delta", "out of range [0, " + std::to_string(kMaxDelta) + "]");
        if (!touchesFit(f.touches))
            return in.Fail(at + ".touches", "a touch out of range [-1e9, 1e9]");
        if (f.keys.size() > 8 || f.appEvents.size() > 8)
            return in.Fail(at, "more than 8 keys or app events");
        if (f.resize && !screenFits(f.resize->width, f.resize->height))
            return in.Fail(at + ".screen", "must be from 64x64 to 16384x16384");
    }
    if (r.answers.size() > kMaxFrames) return in.Fail("answers", "more than one a frame");
    // In the compact form the answers, the submission and the summary come before the frame count.
    // Whether the frames they point to exist can only be settled here, once everything is read.
    for (std::size_t i = 0; i < r.answers.size(); ++i)
        if (r.answers[i].frame && *r.answers[i].frame >= r.frames.size())
            return in.Fail("answers[" + std::to_string(i) + "]",
                           "its frame is past the last frame");
    if (r.submittedScore && r.submissionFrame >= r.frames.size())
        return in.Fail("submission.frame", "is past the last frame");
    if (!r.summary.is_null() && r.summaryFrame >= r.frames.size())
        return in.Fail("summaryFrame", "is past the last frame");
    // The JSON writer puts out the frame only together with a summary, so a number here would be
    // lost on the way to the other form.
    if (r.summary.is_null() && r.summaryFrame != 0)
        return in.Fail("summaryFrame", "is given without a summary");
    // A replay with neither holds no recorded result to compare a playback with.
    if (!r.submittedScore && r.summary.is_null())
        return in.Fail("replay", "has neither a summary nor a submission to check");
    return true;
}

// Expects text that has passed IsCompactReplay, so the version byte is there to read. Two helpers
// write to the same error string: the Reader for the version, the unpacking and the final check,
// the Unpacker for faults inside the body.
std::optional<Replay> ReadCompact(const std::string& text, std::string& error) {
    Reader check(error);
    // Read as unsigned, so a byte of 200 is reported as 200 and not as a negative version.
    const int version = static_cast<unsigned char>(text[kMagicSize]);
    if (version != Replay::kCompactVersion && version != Replay::kWideCompactVersion) {
        check.Fail("version", std::to_string(version) +
                                  " is not read by this build (its compact replays are version " +
                                  std::to_string(Replay::kCompactVersion) + ")");
        return std::nullopt;
    }
    const auto body = ZstdDecompress(text.substr(kMagicSize + 1), kMaxBodyBytes);
    if (!body) {
        check.Fail("replay", "its packed frames are damaged or cut short");
        return std::nullopt;
    }
    Unpacker in(*body, error);
    Replay r;
    r.version = version;
    std::size_t count = 0;
    if (!in.Text("build", r.build) || !in.Text("values", r.values) ||
        !in.Whole("platform.seed", r.seed) || !in.Whole("platform.match", r.matchId) ||
        !in.Count("platform.parameters", kMaxTableEntries, count))
        return std::nullopt;
    // A key that turns up twice keeps its last value.
    for (std::size_t i = 0; i < count; ++i) {
        std::string key, value;
        if (!in.Text("platform.parameters", key) || !in.Text("platform.parameters." + key, value))
            return std::nullopt;
        r.parameters[key] = value;
    }
    if (!in.Whole("random", r.randomSeed) || !in.Whole("screen[0]", r.screenWidth) ||
        !in.Whole("screen[1]", r.screenHeight) || !in.Count("settings", kMaxTableEntries, count))
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        std::string key;
        int value = 0;
        if (!in.Text("settings", key) || !in.Whole("settings." + key, value)) return std::nullopt;
        r.settings[key] = value;
    }
    if (!in.Raw("clock.time", r.clock.time) ||
        !in.Raw("clock.unscaledTime", r.clock.unscaledTime) ||
        !in.Raw("clock.fixedAccumulator", r.clock.fixedAccumulator) ||
        !in.Raw("clock.timeScale", r.clock.timeScale) ||
        !in.Raw("clock.fixedDeltaTime", r.clock.fixedDeltaTime) ||
        !in.Flag("physics.scriptMode", r.physicsScriptMode) ||
        !in.Count("physics.layers", 32, count))
        return std::nullopt;
    // A count below 32 gets through here and is refused by CheckReplay, which wants exactly 32.
    r.layers.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!in.Whole("physics.layers[" + std::to_string(i) + "]", r.layers[i]))
            return std::nullopt;
    if (!in.Touches("lead", r.lead) || !in.Flag("autoplay", r.autoplay) ||
        !in.Count("answers", kMaxFrames, count))
        return std::nullopt;
    r.answers.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string at = "answers[" + std::to_string(i) + "]";
        uint8_t bits = 0;
        if (!in.Whole(at, bits)) return std::nullopt;
        // Only two flags are defined, so 4 and up would mean data this code does not know how to
        // read on from.
        if (bits > 3) {
            in.Fail(at, "unknown flags (" + std::to_string(bits) + ")");
            return std::nullopt;
        }
        r.answers[i].ok = (bits & 1) != 0;
        if (!in.Text(at, r.answers[i].reason)) return std::nullopt;
        if (bits & 2) {
            uint64_t frame = 0;
            if (!in.Whole(at + ".frame", frame)) return std::nullopt;
            r.answers[i].frame = frame;
        }
    }
    bool submitted = false;
    if (!in.Flag("submission", submitted)) return std::nullopt;
    if (submitted) {
        int32_t score = 0;
        if (!in.Whole("submission.score", score) ||
            !in.Whole("submission.frame", r.submissionFrame))
            return std::nullopt;
        r.submittedScore = score;
    }
    std::string summary;
    if (!in.Text("summary", summary) || !in.Whole("summaryFrame", r.summaryFrame))
        return std::nullopt;
    if (!summary.empty()) {
        // Text nested too deep is not parsed at all and leaves the summary null, and text that is
        // not JSON gives a discarded value. Neither is an object, so the one test below catches
        // both, along with lists and plain values.
        if (JsonDepthWithin(summary, kMaxDepth)) r.summary = json::parse(summary, nullptr, false);
        if (!r.summary.is_object()) {
            in.Fail("summary", "must be an object");
            return std::nullopt;
        }
    }

    std::size_t frames = 0;
    if (!in.Whole("frames", frames)) return std::nullopt;
    // Checked before the resize, which makes a full ReplayFrame for each one counted.
    if (frames > kMaxFrames) {
        in.Fail("frames", "more than " + std::to_string(kMaxFrames) + " frames");
        return std::nullopt;
    }
    r.frames.resize(frames);
    uint64_t unit = 1;
    // The wide version has no unit field; its changes are in nanoseconds, which is what the
    // starting value of 1 means.
    if (version != Replay::kWideCompactVersion) {
        if (!in.Whole("frames.unit", unit)) return std::nullopt;
        if (unit != 1 && unit != kMicro) {
            in.Fail("frames.unit", "must be 1 or 1000 nanoseconds");
            return std::nullopt;
        }
    }
    int64_t lastNanos = 0;
    // Each run fills at least one frame and moves the index, so the loop ends once the runs cover
    // the frames exactly.
    for (std::size_t i = 0; i < frames;) {
        std::size_t run = 0;
        double delta = 0;
        if (!in.Whole("frames.delta", run)) return std::nullopt;
        if (run & 1) {
            int64_t change = 0;
            if (!in.Whole("frames.delta", change)) return std::nullopt;
            // Two frame times in range are never further apart than the widest one.
            const auto most = static_cast<int64_t>(kMaxDelta * kNanos) / static_cast<int64_t>(unit);
            // The limit also keeps the running sum from overflowing: 864,000 frames with a change
            // of 6e10 nanoseconds each come to about 5.2e16, far below what int64_t holds.
            if (change > most || change < -most) {
                in.Fail("frames.delta", "a change of frame time out of range");
                return std::nullopt;
            }
            lastNanos += change * static_cast<int64_t>(unit);
            // The same division NanosOf tested with, so the time gets back its exact bits: 16667
            // units of 1000 are 16,667,000, which gives 0.016667.
            delta = static_cast<double>(lastNanos) / kNanos;
        } else if (!in.Raw("frames.delta", delta)) {
            return std::nullopt;
        }
        run >>= 1;
        // A run of 0 would leave the index where it is and the loop could go on without filling
        // anything. The other test is against the frames still open, so the writes below stay
        // inside the vector.
        if (run == 0 || run > frames - i) {
            in.Fail("frames.delta", "a run of frame times past the last frame");
            return std::nullopt;
        }
        for (std::size_t k = 0; k < run; ++k)
            r.frames[i++].delta = delta;
    }
    for (ReplayFrame& f : r.frames) {
        // Narrow digests are read into 16 bits and then widened, so the rest of the code sees one
        // type whatever the version.
        uint16_t narrow = 0;
        if (version == Replay::kWideCompactVersion ? !in.Raw("frames.state", f.state)
                                                   : !in.Raw("frames.state", narrow))
            return std::nullopt;
        if (version != Replay::kWideCompactVersion) f.state = narrow;
    }
    std::size_t inputs = 0;
    if (!in.Count("frames.input", frames, inputs)) return std::nullopt;
    std::size_t at = 0;
    for (std::size_t n = 0; n < inputs; ++n) {
        std::size_t gap = 0;
        unsigned bits = 0;
        if (!in.Whole("frames.input", gap) || !in.Whole("frames.input", bits)) return std::nullopt;
        // The position is always a valid frame here, so the subtraction is at least 1. With 10
        // frames and position 7 a gap of 2 reaches the last frame and 3 is refused. A gap of 0 is
        // good only for the first entry, as a later one would write to the same frame twice; an
        // entry without any bits is never written.
        if ((n > 0 && gap == 0) || gap >= frames - at || bits == 0 || bits > 15) {
            in.Fail("frames.input", "not a frame's input");
            return std::nullopt;
        }
        at += gap;
        ReplayFrame& f = r.frames[at];
        const std::string where = "frames[" + std::to_string(at) + "]";
        if ((bits & kHasTouches) && !in.Touches(where + ".touches", f.touches)) return std::nullopt;
        if (bits & kHasKeys) {
            if (!in.Count(where + ".keys", 8, count)) return std::nullopt;
            f.keys.resize(count);
            for (Key& k : f.keys)
                if (!in.Named(where + ".keys", kKeys, k)) return std::nullopt;
        }
        if (bits & kHasEvents) {
            if (!in.Count(where + ".events", 8, count)) return std::nullopt;
            f.appEvents.resize(count);
            for (AppEvent& e : f.appEvents)
                if (!in.Named(where + ".events", kAppEvents, e)) return std::nullopt;
        }
        if (bits & kHasResize) {
            ScreenSize size;
            if (!in.Whole(where + ".screen", size.width) ||
                !in.Whole(where + ".screen", size.height))
                return std::nullopt;
            f.resize = size;
        }
    }
    // Leftover bytes mean that the body does not have the layout just read, even though each field
    // looked valid.
    if (!in.done()) {
        in.Fail("replay", "has bytes past its last frame");
        return std::nullopt;
    }
    if (!CheckReplay(r, check)) return std::nullopt;
    return r;
}

}  // namespace

// Builds the frames apart from the rest of the document and joins the two as text at the end,
// which is what allows one frame a line. Reader::Frame and ReadReplay read back the names and
// positions used here.
std::string WriteReplayJson(const Replay& r) {
    json frames = json::array();
    for (const ReplayFrame& f : r.frames) {
        json frame = json::array({f.delta, Hex32(f.state)});
        // Written as far as the frame has anything: most frames are [delta, state, touches].
        const std::size_t used = f.resize               ? 6
                                 : !f.appEvents.empty() ? 5
                                 : !f.keys.empty()      ? 4
                                 : !f.touches.empty()   ? 3
                                                        : 2;
        // A part that is empty still has to hold the place of those after it: a frame with nothing
        // but a resize has six elements, with empty lists for touches, keys and app events.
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
    // Made as an array from the start because a default json value is null. With no lead touches
    // it would dump as null, and the reader insists on a list.
    json lead = json::array();
    for (const ReplayTouch& t : r.lead)
        lead.push_back(TouchJson(t));
    // In nlohmann's brace lists, pairs that all begin with a string become an object and anything
    // else a list. So "clock" is an object, while the two numbers of "screen" are a list.
    json doc = {
        {"format", Replay::kFormat},
        {"version", Replay::kJsonVersion},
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
        answers.push_back(a.frame ? json::array({a.ok, a.reason, *a.frame})
                                  : json::array({a.ok, a.reason}));
    doc["answers"] = std::move(answers);
    // The submission and the summary are left out when there is none; the reader takes a missing
    // key to mean just that.
    if (r.submittedScore)
        doc["submission"] = {{"score", *r.submittedScore}, {"frame", r.submissionFrame}};
    if (!r.summary.is_null()) {
        doc["summary"] = r.summary;
        doc["summaryFrame"] = r.summaryFrame;
    }
    // One frame a line keeps a replay readable and an edit easy to find.
    std::string text = doc.dump();
    // The document is an object with fields in it, so its text ends in a brace and a comma may
    // follow what remains. The brace comes back after the frames.
    text.pop_back();  // the closing brace
    text += ",\n\"frames\":[\n";
    for (std::size_t i = 0; i < frames.size(); ++i)
        text += frames[i].dump() + (i + 1 < frames.size() ? ",\n" : "\n");
    return text + "]}\n";
}

// The compact form is the one replays are stored in by this call; WriteReplayJson has to be asked
// for by name. Empty text means that compression failed.
std::string WriteReplay(const Replay& replay) {
    return WriteCompact(replay);
}

// Needs at least one byte after the magic, because ReadCompact reads the version there without
// checking. No JSON text can begin with these letters, so the two forms cannot be mixed up.
bool IsCompactReplay(const std::string& bytes) {
    return bytes.size() > kMagicSize && bytes.compare(0, kMagicSize, kMagic) == 0;
}

// Reads either form. The error is cleared first, since Unpacker keeps whatever text it finds there
// and an old message would hide the new one. The size limit, 864,000 * 128 = 110,592,000 bytes,
// comes before any parsing and holds for both forms.
std::optional<Replay> ReadReplay(const std::string& text, std::string& error) {
    error.clear();
    Reader in(error);
    if (text.size() > kMaxBytes) {
        in.Fail("replay", "larger than " + std::to_string(kMaxBytes) + " bytes");
        return std::nullopt;
    }
    if (IsCompactReplay(text)) return ReadCompact(text, error);
    if (!JsonDepthWithin(text, kMaxDepth)) {
        in.Fail("replay", "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return std::nullopt;
    }
    // With exceptions turned off, bad text yields a discarded value, which the next test looks
    // for.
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
    // This pointer is reused for one field after another and points into the document, which stays
    // alive and unchanged until the function returns.
    const json* v = in.Field(doc, "format", "format");
    if (!v || !in.Text(*v, "format", format)) return std::nullopt;
    if (format != Replay::kFormat) {
        in.Fail("format", "'" + format + "' is not a replay");
        return std::nullopt;
    }
    v = in.Field(doc, "version", "version");
    if (!v || !in.Whole(*v, "version", r.version)) return std::nullopt;
    if (r.version != Replay::kJsonVersion) {
        in.Fail("version", std::to_string(r.version) +
                               " is not read by this build (its JSON replays are version " +
                               std::to_string(Replay::kJsonVersion) + ")");
        return std::nullopt;
    }
    if (!(v = in.Field(doc, "build", "build")) || !in.Text(*v, "build", r.build))
        return std::nullopt;
    if (!(v = in.Field(doc, "values", "values")) || !in.Text(*v, "values", r.values))
        return std::nullopt;

    const json* platform = in.Field(doc, "platform", "platform");
    if (!platform) return std::nullopt;
    if (!platform->is_object()) {
        in.Fail("platform", "must be an object");
        return std::nullopt;
    }
    if (!(v = in.Field(*platform, "seed", "platform.seed")) ||
        !in.Whole(*v, "platform.seed", r.seed))
        return std::nullopt;
    if (!(v = in.Field(*platform, "match", "platform.match")) ||
        !in.Whole(*v, "platform.match", r.matchId))
        return std::nullopt;
    // The JSON path checks values as it reads them and does not go through CheckReplay, so a limit
    // changed there has to be changed here as well, and the other way round.
    if (r.matchId < 1) {
        in.Fail("platform.match", "must be at least 1");
        return std::nullopt;
    }
    if (!(v = in.Field(*platform, "parameters", "platform.parameters"))) return std::nullopt;
    if (!v->is_object()) {
        in.Fail("platform.parameters", "must be an object");
        return std::nullopt;
    }
    for (auto it = v->begin(); it != v->end(); ++it) {
        std::string value;
        if (!in.Text(it.value(), "platform.parameters." + it.key(), value)) return std::nullopt;
        r.parameters[it.key()] = value;
    }
    if (!(v = in.Field(doc, "random", "random")) || !in.Whole(*v, "random", r.randomSeed))
        return std::nullopt;
    if (r.randomSeed == 0) {
        in.Fail("random", "must not be 0");
        return std::nullopt;
    }
    if (!(v = in.Field(doc, "screen", "screen"))) return std::nullopt;
    if (!v->is_array() || v->size() != 2 || !in.Whole((*v)[0], "screen[0]", r.screenWidth) ||
        !in.Whole((*v)[1], "screen[1]", r.screenHeight)) {
        in.Fail("screen", "must be [width, height]");
        return std::nullopt;
    }
    if (r.screenWidth < kMinScreen || r.screenHeight < kMinScreen || r.screenWidth > kMaxScreen ||
        r.screenHeight > kMaxScreen) {
        in.Fail("screen", "must be from 64x64 to 16384x16384");
        return std::nullopt;
    }
    if (!(v = in.Field(doc, "settings", "settings"))) return std::nullopt;
    if (!v->is_object()) {
        in.Fail("settings", "must be an object");
        return std::nullopt;
    }
    for (auto it = v->begin(); it != v->end(); ++it) {
        int value = 0;
        if (!in.Whole(it.value(), "settings." + it.key(), value)) return std::nullopt;
        r.settings[it.key()] = value;
    }
    const json* clock = in.Field(doc, "clock", "clock");
    if (!clock) return std::nullopt;
    if (!clock->is_object()) {
        in.Fail("clock", "must be an object");
        return std::nullopt;
    }
    double scale = 1.0, fixed = 0.02;
    // The order within each pair matters: the pointer is set and tested before the number behind
    // it is read, and the first failure skips the rest.
    if (!(v = in.Field(*clock, "time", "clock.time")) ||
        !in.Number(*v, "clock.time", 0.0, 1e12, r.clock.time) ||
        !(v = in.Field(*clock, "unscaledTime", "clock.unscaledTime")) ||
        !in.Number(*v, "clock.unscaledTime", 0.0, 1e12, r.clock.unscaledTime) ||
        !(v = in.Field(*clock, "fixedAccumulator", "clock.fixedAccumulator")) ||
        !in.Number(*v, "clock.fixedAccumulator", 0.0, 100.0, r.clock.fixedAccumulator) ||
        !(v = in.Field(*clock, "timeScale", "clock.timeScale")) ||
        !in.Number(*v, "clock.timeScale", 0.0, 100.0, scale) ||
        !(v = in.Field(*clock, "fixedDeltaTime", "clock.fixedDeltaTime")) ||
        !in.Number(*v, "clock.fixedDeltaTime", 1e-4, 1.0, fixed))
        return std::nullopt;
    r.clock.timeScale = static_cast<float>(scale);
    r.clock.fixedDeltaTime = static_cast<float>(fixed);
    if (!(v = in.Field(doc, "lead", "lead")) || !in.Touches(*v, "lead", r.lead))
        return std::nullopt;
    if (!(v = in.Field(doc, "autoplay", "autoplay"))) return std::nullopt;
    if (!v->is_boolean()) {
        in.Fail("autoplay", "must be true or false");
        return std::nullopt;
    }
    r.autoplay = v->get<bool>();
    const json* physics = in.Field(doc, "physics", "physics");
    if (!physics) return std::nullopt;
    // Fields are looked up only when the value is an object; otherwise both pointers stay null and
    // end in the single message below.
    const json* mode =
        physics->is_object() ? in.Field(*physics, "scriptMode", "physics.scriptMode") : nullptr;
    const json* layers =
        physics->is_object() ? in.Field(*physics, "layers", "physics.layers") : nullptr;
    if (!mode || !layers || !mode->is_boolean() || !layers->is_array() || layers->size() != 32) {
        in.Fail("physics", "must be {\"scriptMode\": true|false, \"layers\": [32 masks]}");
        return std::nullopt;
    }
    r.physicsScriptMode = mode->get<bool>();
    r.layers.resize(32);
    for (std::size_t i = 0; i < 32; ++i)
        if (!in.Whole((*layers)[i], "physics.layers[" + std::to_string(i) + "]", r.layers[i]))
            return std::nullopt;

    // The frames are read before the answers, the submission and the summary, since those point to
    // frames and are checked against the count as they are read.
    const json* frames = in.Field(doc, "frames", "frames");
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

    if (!(v = in.Field(doc, "answers", "answers"))) return std::nullopt;
    if (!v->is_array() || v->size() > kMaxFrames) {
        in.Fail("answers", "must be a list of [ok, reason]");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        const json& a = (*v)[i];
        ReplayAnswer answer;
        // The size is tested first so that the indexing is in bounds. The frame must be a
        // non-negative whole number in the text, because get would quietly convert a negative
        // number or a fraction.
        if (!a.is_array() || a.size() < 2 || a.size() > 3 || !a[0].is_boolean() ||
            !in.Text(a[1], "answers[" + std::to_string(i) + "][1]", answer.reason) ||
            (a.size() == 3 && !a[2].is_number_unsigned())) {
            in.Fail("answers[" + std::to_string(i) + "]",
                    "must be [ok, reason] or [ok, reason, frame]");
            return std::nullopt;
        }
        answer.ok = a[0].get<bool>();
        if (a.size() == 3) answer.frame = a[2].get<uint64_t>();
        if (answer.frame && *answer.frame >= r.frames.size()) {
            in.Fail("answers[" + std::to_string(i) + "]", "its frame is past the last frame");
            return std::nullopt;
        }
        r.answers.push_back(std::move(answer));
    }
    // Looked up with find and not Field, as having no submission is allowed; the summary below is
    // treated the same way, and only having neither is a fault.
    if (const auto s = doc.find("submission"); s != doc.end()) {
        int32_t score = 0;
        if (!s->is_object() || !(v = in.Field(*s, "score", "submission.score")) ||
            !in.Whole(*v, "submission.score", score) ||
            !(v = in.Field(*s, "frame", "submission.frame")) ||
            !in.Whole(*v, "submission.frame", r.submissionFrame)) {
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
        // Copied as it is: beyond being an object, what the summary holds is not looked at here.
        r.summary = *s;
        if (!(v = in.Field(doc, "summaryFrame", "summaryFrame")) ||
            !in.Whole(*v, "summaryFrame", r.summaryFrame))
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

// Puts the path in front of the message, whether the file could not be read or its content was
// refused. On success the error is left empty, because ReadReplay clears it.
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

// Hashes the names and contents of the .json files directly inside the two content folders, not
// those in folders below, so two builds agree only if their game data does. A folder that cannot
// be opened adds nothing to the hash.
std::string GameValuesHash() {
    namespace fs = std::filesystem;
    uint64_t h = Fnv::kOffset;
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
            // The extra byte is the terminating nul, which marks where the name ends. Without it,
            // bytes could move between a name and its content and leave the hash unchanged; adding
            // the content's length below does the same job between one file and the next.
            h = Fnv::Bytes(h, label.data(), label.size() + 1);
            // One that cannot be read hashes as empty; the loaders name it.
            std::string bytes, why;
            ReadRegularFile(file.string(), kMaxContentBytes, bytes, why);
            h = Fnv::Bytes(h, bytes.data(), bytes.size());
            h = Fnv::Value(h, bytes.size());
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

uint32_t EngineStateHash() {
    // Without an engine there is no state to digest, and asking first lets FrameDigest be used
    // without one.
    if (!Engine::Exists()) return 0;
    return StateDigest::Get().Take(kReplayTagTag);  // only a watched run has the tag
}

// Combines the engine's present state with the frame's time and input. It reads the live engine,
// so the result depends on when it is called: recording and playback must call it at the same
// point of a frame to get equal digests. The frame's own stored state is not part of it.
uint32_t FrameDigest(const ReplayFrame& frame) {
    uint64_t h = Fnv::kOffset;
    h = Fnv::Value(h, EngineStateHash());
    h = Fnv::Value(h, frame.delta);
    for (const ReplayTouch& t : frame.touches) {
        // Only the four numbers are hashed, by their bits, so no padding inside the touch can get
        // into the digest.
        const float values[] = {t.position.x, t.position.y, t.delta.x, t.delta.y};
        h = Fnv::Value(h, t.finger);
        h = Fnv::Value(h, t.phase);
        h = Fnv::Bytes(h, values, sizeof values);
    }
    for (Key k : frame.keys)
        h = Fnv::Value(h, k);
    for (AppEvent e : frame.appEvents)
        h = Fnv::Value(h, e);
    if (frame.resize) {
        h = Fnv::Value(h, frame.resize->width);
        h = Fnv::Value(h, frame.resize->height);
    }
    const uint32_t folded = Fnv::Fold(h);
    // Folds the upper half onto the lower so that all 32 bits count: 0x12345678 gives 0x1234 ^
    // 0x5678 = 0x444C. Staying within 16 bits is what lets WriteCompact use its narrow version.
    return (folded ^ folded >> 16) & 0xFFFF;
}

// Returned by value, so it is a snapshot: a setting changed afterwards does not alter what was
// recorded.
std::map<std::string, int> RecordedSettings() {
    return Settings::Store().values();
}

// Depends on nothing but its two arguments, so the same platform seed and match give the same
// random seed on any machine. The arithmetic is unsigned, where wrapping around is well defined.
uint64_t MatchRandomSeed(uint64_t platformSeed, int64_t matchId) {
    // SplitMix64 of the pair.
    uint64_t z = platformSeed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(matchId + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Zero is swapped for 1 because both readers refuse a replay whose random seed is 0.
    return z ? z : 1;
}

}  // namespace hexpeg
