/*
 * Turns a folder of section files into peg data and then into prefabs. Load sorts the files, reads
 * them one by one through ReadSection and ReadPeg, hands the whole set to CheckLimits, and calls
 * MakeTemplate only once that passes, so a failure at any step returns an error without sections
 * or templates. MakeTemplate creates no entities itself: it wraps a builder that does so when it
 * is run. The functions keep no state between calls.
 */
#include "board/BoardLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>
#include <utility>

#include "board/LevelPattern.h"
#include "board/Peg.h"
#include "board/PegShapes.h"
#include "platform/app/Files.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace hexpeg {

using namespace platform;
using nlohmann::json;

namespace {

constexpr int kPegSortingOrder = 10;  // figures on pegs draw above at 11
// A section holds at most a few hundred pegs; a file this large is not a section.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// "octo and power-up": the labels of the special kinds, or of the others.
std::string KindLabels(bool special) {
    std::string labels;
    for (const PegKindDescription& d : PegKinds())
        if (d.special == special) labels += (labels.empty() ? "" : " and ") + std::string(d.label);
    return labels;
}

// For faults outside the JSON text itself, such as an unreadable folder; ReadSection and ReadPeg
// report through the reader instead.
std::string Fail(const std::string& file, const std::string& field, const std::string& why) {
    return file + ": " + field + ": " + why;
}

constexpr std::pair<PegMaterial, const char*> kMaterials[] = {
    {PegMaterial::Bubble, "Bubble"},
    {PegMaterial::Metal, "Metal"},
};

// What a peg's number may be: on the board, upright or turned, and of a size that still plays.
struct NumberRange {
    const char* key;
    float min;
    float max;
};
constexpr NumberRange kPegNumbers[] = {
    {"x", -3.5f, 3.5f},  // the board is 6.75 wide, centred on the container
    {"y", -10.0f, 2.0f},     {"rotation", -360.0f, 360.0f},
    {"scaleX", 0.25f, 3.0f}, {"scaleY", 0.25f, 3.0f},
};

bool ReadPeg(JsonReader& in, const json& p, const std::string& at, BoardPegData& peg) {
    if (!p.is_object()) return in.Fail(at, "not an object");
    // The shape table recast as the value and name pairs that in.Name takes. kPegShapeCount must
    // not be smaller than kPegShapeNames, or the loop writes past the end.
    std::pair<PegShape, const char*> shapes[kPegShapeCount];
    for (std::size_t k = 0; k < std::size(kPegShapeNames); ++k)
        shapes[k] = {kPegShapeNames[k].shape, kPegShapeNames[k].name};
    const json* shape = in.Field(p, "shape", at + ".shape");
    if (!shape || !in.Name(*shape, at + ".shape", shapes, "shape", peg.shape)) return false;
    const json* material = in.Field(p, "material", at + ".material");
    if (!material || !in.Name(*material, at + ".material", kMaterials, "material", peg.material))
        return false;
    // In the same order as kPegNumbers: range k checks the value that lands in field k. A new
    // number must go into both lists at the same place.
    float* fields[] = {&peg.x, &peg.y, &peg.rotation, &peg.scaleX, &peg.scaleY};
    for (std::size_t k = 0; k < std::size(kPegNumbers); ++k) {
        const NumberRange& range = kPegNumbers[k];
        const std::string where = at + "." + range.key;
        const json* v = in.Field(p, range.key, where);
        if (!v || !in.Number(*v, where, range.min, range.max, *fields[k])) return false;
    }
    return true;
}

// A board the layout can form, as indices into the section list.
struct Board {
    // Top, middle and bottom slot. A size 3 alone is {a, -1, -1}, a size 2 over a size 1 is {a,
    // -1, c}, and a size 1 over a size 2 is {a, b, -1}.
    int a, b, c;  // -1 for an empty slot
};

}  // namespace

int BoardSection::BubblePegs() const {
    return static_cast<int>(std::count_if(pegs.begin(), pegs.end(), [](const BoardPegData& p) {
        return p.material == PegMaterial::Bubble;
    }));
}

bool BoardLoader::ParseSection(const json& j, const std::string& file, BoardSection& out,
                               std::string& error) {
    JsonReader in(file);
    const bool read = ReadSection(in, j, out);
    error = in.error();
    return read;
}

bool BoardLoader::ReadSection(JsonReader& in, const json& j, BoardSection& out) {
    if (!j.is_object()) return in.Fail("(top level)", "not an object");
    const json* size = in.Field(j, "patternSize", "patternSize");
    if (!size) return false;
    // The type is tested first, so 2.0 is refused as a float. The range is tested as long long
    // before the value is narrowed: 4294967298 could otherwise turn into 2 as an int and pass.
    if (!size->is_number_integer() || size->get<long long>() < 1 || size->get<long long>() > 3)
        return in.Fail("patternSize", "must be 1, 2 or 3");
    out.patternSize = size->get<int>();

    const json* pegs = in.Field(j, "pegs", "pegs");
    if (!pegs) return false;
    if (!pegs->is_array()) return in.Fail("pegs", "not an array");
    if (pegs->size() > static_cast<std::size_t>(kMaxSectionPegs))
        return in.Fail("pegs", "must hold at most " + std::to_string(kMaxSectionPegs) +
                                   " pegs (holds " + std::to_string(pegs->size()) + ")");
    // A fault in a later peg returns with the earlier ones already stored here, so the caller must
    // discard `out` when the result is false.
    out.pegs.clear();
    for (std::size_t i = 0; i < pegs->size(); ++i) {
        BoardPegData peg;
        if (!ReadPeg(in, (*pegs)[i], "pegs[" + std::to_string(i) + "]", peg)) return false;
        out.pegs.push_back(peg);
    }
    return true;
}

// Builds each ordered choice of different sections that fills the three slots, and refuses the set
// as soon as one start cannot be completed. Sizes 1, 1 and 2 fail, for example: the two 1s stacked
// on top leave no other 1 for the bottom. The boards found are then checked for pegs one at a
// time, and the first that falls short is named.
std::string BoardLoader::CheckLimits(const std::vector<BoardSection>& sections,
                                     PegKindCounts counts) {
    const int n = static_cast<int>(sections.size());
    if (n == 0) return "board sections: none to draw from";
    auto size = [&](int i) { return sections[static_cast<std::size_t>(i)].patternSize; };
    auto name = [&](int i) { return sections[static_cast<std::size_t>(i)].name; };

    std::vector<Board> boards;
    for (int a = 0; a < n; ++a) {
        if (size(a) == 3) {
            boards.push_back({a, -1, -1});
            continue;
        }
        std::vector<int> middles;
        if (size(a) == 1) {
            for (int b = 0; b < n; ++b)
                if (b != a && size(b) <= 2) middles.push_back(b);
            if (middles.empty())
                return "board sections: " + name(a) +
                       " (size 1) on top needs another section of size 1 or 2 below it";
        } else {
            // A size-2 top already covers the middle slot. The single -1 lets the loop below run
            // once and go straight to the search for a bottom section.
            middles.push_back(-1);
        }
        for (int b : middles) {
            if (b >= 0 && size(b) == 2) {
                boards.push_back({a, b, -1});
                continue;
            }
            // Tracked for each top and middle pair, not for the whole set: the layout may draw
            // this very pair, so a bottom that fits another pair does not help.
            bool any = false;
            for (int c = 0; c < n; ++c) {
                if (c == a || c == b || size(c) > 1) continue;
                boards.push_back({a, b, c});
                any = true;
            }
            if (!any)
                return "board sections: " + name(a) + (b >= 0 ? " and " + name(b) : "") +
                       " on top need another section of size 1 for the bottom";
        }
    }

    for (const Board& board : boards) {
        // Metal pegs count in `all`, which LowerSpecialCounts works from, but not in `bubble`,
        // which the asked counts are compared with.
        int bubble = 0;
        int all = 0;
        std::string names;
        for (int i : {board.a, board.b, board.c}) {
            if (i < 0) continue;
            bubble += sections[static_cast<std::size_t>(i)].BubblePegs();
            all += static_cast<int>(sections[static_cast<std::size_t>(i)].pegs.size());
            names += (names.empty() ? "" : " + ") + name(i);
        }
        // The special kinds as the layout will lower them for this board; the others first.
        const PegKindCounts lowered = LowerSpecialCounts(all, counts);
        int plain = 0;
        int special = 0;
        for (const PegKindDescription& d : PegKinds())
            (d.special ? special : plain) += std::max(lowered[d.kind], 0);
        if (plain > bubble)
            return "board sections: the board " + names + " has " + std::to_string(bubble) +
                   " bubble pegs, fewer than the " + std::to_string(plain) + " " +
                   KindLabels(false) + " pegs asked";
        // The special kinds must fit into what the others leave: with 40 bubble pegs and 25 for
        // the others, 15 special pegs pass and 16 are refused. The check above has returned if the
        // difference would be negative.
        if (special > bubble - plain)
            return "board sections: the board " + names + " has " + std::to_string(bubble - plain) +
                   " bubble pegs left after the " + KindLabels(false) + ", fewer than the " +
                   std::to_string(special) + " " + KindLabels(true) + " pegs asked";
    }
    return {};
}

PrefabRef BoardLoader::MakeTemplate(const BoardSection& section, PegSpriteLookup sprites) {
    if (!sprites) sprites = [](const std::string&) { return SpritePtr{}; };
    // The double braces make an object with one key; with single braces the JSON library would
    // build an array of two values.
    nlohmann::json data = {{"patternSize", section.patternSize}};
    // The builder holds its own copies of the peg list, the size and the lookup, because it can
    // run after `section` is gone.
    return std::make_shared<Prefab>(
        section.name,
        [pegs = section.pegs, size = section.patternSize, sprites](Entity& root) {
            LevelPattern& pattern = root.AddComponent<LevelPattern>();
            pattern.patternSize = size;
            for (std::size_t i = 0; i < pegs.size(); ++i) {
                const BoardPegData& p = pegs[i];
                Entity& e = root.scene().CreateEntity("Peg" + std::to_string(i), &root);
                e.SetTag("Peg");
                Transform& t = e.transform();
                t.SetLocalPosition({p.x, p.y, 0.0f});
                t.SetLocalEulerAngles({0.0f, 0.0f, p.rotation});
                t.SetLocalScale({p.scaleX, p.scaleY, 1.0f});

                const std::string art = PegShapeArt(p.shape);
                const bool metal = p.material == PegMaterial::Metal;
                SpriteRenderer& sprite = e.AddComponent<SpriteRenderer>();
                sprite.SetSprite(sprites((metal ? "metal_" : "peg_") + art));
                sprite.sortingOrder = kPegSortingOrder;

                // The collider follows the shape alone, so metal and bubble pegs of one shape
                // collide alike; the material shows in the sprites and in Peg.
                const PegGeometry& g = PegShapes::Get(p.shape);
                Collider2D* collider = nullptr;
                if (g.circle) {
                    CircleCollider2D& circle = e.AddComponent<CircleCollider2D>();
                    circle.SetRadius(g.radius);
                    collider = &circle;
                } else {
                    PolygonCollider2D& polygon = e.AddComponent<PolygonCollider2D>();
                    // Each convex piece becomes a path of its own, numbered from 0, so one
                    // collider carries a shape made of several pieces.
                    for (std::size_t k = 0; k < g.convexPieces.size(); ++k) {
                        std::vector<Vec2> path;
                        for (const ShapePoint& q : g.convexPieces[k])
                            path.push_back({q.x, q.y});
                        polygon.SetPath(static_cast<int>(k), std::move(path));
                    }
                    collider = &polygon;
                }

                Peg& peg = e.AddComponent<Peg>();
                peg.trans = &t;
                peg.spriteRenderer = &sprite;
                peg.pegCollider = collider;
                peg.pegShape = p.shape;
                peg.pegMaterial = p.material;
                // Only bubble pegs need lit art: Peg::OnCollisionEnter2D returns for a metal peg
                // before it would show any.
                if (!metal) peg.litSprite = sprites("peg_" + art + "_lit");
                pattern.pegs.emplace_back(peg);
            }
        },
        std::move(data));
}

BoardLoadResult BoardLoader::Load(const std::string& directory, PegKindCounts counts,
                                  PegSpriteLookup sprites) {
    namespace fs = std::filesystem;
    BoardLoadResult result;
    std::vector<fs::path> files;
    // These overloads report through `ec` instead of throwing. A folder that cannot be opened
    // gives the end iterator, so the loop does not run and the error is picked up below. An empty
    // folder is no error here; CheckLimits refuses it.
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        result.error = Fail(directory, "(folder)", "cannot be read: " + ec.message());
        return result;
    }
    // File-name order: the seeded draws index into it, so every device must agree.
    std::sort(files.begin(), files.end(),
              [](const fs::path& l, const fs::path& r) { return l.filename() < r.filename(); });

    std::vector<BoardSection> sections;
    for (const fs::path& path : files) {
        const std::string file = path.string();
        std::string text, why;
        if (ReadRegularFile(file, kMaxFileBytes, text, why) != ReadStatus::Ok) {
            result.error = Fail(file, "(file)", "cannot be opened (" + why + ")");
            return result;
        }
        JsonReader in(file);
        const std::optional<json> j = in.Parse(text, "(file)");
        BoardSection section;
        // ReadSection does not set the name. It is needed before CheckLimits, whose messages use
        // it, and it also names the prefab.
        section.name = path.stem().string();
        if (!j || !ReadSection(in, *j, section)) {
            result.error = in.error();
            return result;
        }
        sections.push_back(std::move(section));
    }
    if (std::string limits = CheckLimits(sections, counts); !limits.empty()) {
        result.error = directory + ": " + limits;
        return result;
    }
    // Must come before the sections are moved into the result. Template k belongs to section k.
    for (const BoardSection& section : sections)
        result.templates.push_back(MakeTemplate(section, sprites));
    result.sections = std::move(sections);
    return result;
}

}  // namespace hexpeg
