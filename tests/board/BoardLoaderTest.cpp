// Board section files: the shipped set, bad files, and section sets whose draws could hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "board/Barrel.h"
#include "board/BoardFixture.h"
#include "board/PegShapes.h"
#include "platform/app/Settings.h"
#include "platform/render/Animator.h"
#include "platform/render/Rect.h"
#include "scenes/SceneValues.h"
#include "scenes/Scenes.h"

namespace hexpeg {
namespace {

using namespace platform;
namespace fs = std::filesystem;
using test::Section;

// The match scene's conversion counts are checked against the shipped set with these.
constexpr PegKindCounts kMatchCounts{6, 3, 2};

// Sections and templates come back as parallel lists: templates[i] is built from sections[i],
// which the last check in the loop relies on. The first check stops the test on a failed load,
// since the rest would only measure an empty result.
TEST(BoardLoader, TheShippedSectionsLoadInFileOrderAndFitTheirSlots) {
    const BoardLoadResult r =
        BoardLoader::Load(SceneValues::ContentDir() + "/boards", kMatchCounts, test::NamedSprite);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_GE(r.sections.size(), 14u);
    // Indexed by patternSize itself, so entry 0 stays unused and 1 to 3 are counted. A larger size
    // would write past the end, but the loader refuses 4, as the bad-file cases below check.
    int bySize[4] = {};
    for (std::size_t i = 0; i < r.sections.size(); ++i) {
        const BoardSection& s = r.sections[i];
        SCOPED_TRACE(s.name);
        if (i > 0) {
            // Strictly less, so this rules out two sections of the same name as well as a wrong
            // order.
            EXPECT_LT(r.sections[i - 1].name, s.name);
        }
        ++bySize[s.patternSize];
        // Density is judged per slot, so that long sections are held to the same standard as short
        // ones: a size-2 section with 40 pegs gives 20 and passes, and a size-3 section needs 45
        // to 90 pegs.
        const double perSlot = static_cast<double>(s.pegs.size()) / s.patternSize;
        EXPECT_GE(perSlot, 15.0);
        EXPECT_LE(perSlot, 30.0);
        for (const BoardPegData& p : s.pegs) {
            // Peg positions are relative to the section: x runs both ways from the middle line,
            // and y runs down from 0 at the top edge. A size-2 section may therefore reach down to
            // minus two slot heights. Only peg centres are checked here, not their edges.
            EXPECT_LE(std::abs(p.x), kBoardWidth / 2.0f);
            EXPECT_LE(p.y, 0.0f);
            EXPECT_GE(p.y, -kBoardSlotHeight * static_cast<float>(s.patternSize));
        }
        EXPECT_EQ(r.templates[i]->data().at("patternSize"), s.patternSize);
    }
    EXPECT_GE(bySize[1], 6);
    EXPECT_GE(bySize[2], 5);
    EXPECT_GE(bySize[3], 3);
}

TEST(BoardLoader, EveryShippedBoardLaysOutInsideTheField) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        // Each seed gets its own scene and its own load, so no board starts from pegs left by the
        // one before.
        test::BoardScene s(seed);
        const BoardLoadResult r = BoardLoader::Load(SceneValues::ContentDir() + "/boards",
                                                    kMatchCounts, test::NamedSprite);
        ASSERT_TRUE(r.ok()) << r.error;
        PegManager& board = s.Board(r.sections, kMatchCounts);
        board.SetupPegs();
        // Without this an empty board would pass the position checks below, as their loop would
        // have nothing to look at.
        ASSERT_FALSE(board.pegs.empty());
        for (const Ref<Peg>& p : board.pegs) {
            const Vec3 at = p->transform().position();
            EXPECT_LE(std::abs(at.x), kBoardWidth / 2.0f);
            EXPECT_LE(at.y, kTopContainerY);
            // The bottom container marks the top of the lowest slot and its pegs hang beneath it,
            // so the field ends one slot height further down.
            EXPECT_GE(at.y, kBottomContainerY - kBoardSlotHeight);
        }
        // The special pegs must match the asked counts exactly, not just reach them. Adding the
        // result of Is() adds 1 for a match and 0 otherwise.
        int octo = 0, powerUp = 0;
        for (const Ref<Peg>& p : board.pegs) {
            octo += p->Is(PegKind::Octo);
            powerUp += p->Is(PegKind::PowerUp);
        }
        EXPECT_EQ(octo, kMatchCounts[PegKind::Octo]);
        EXPECT_EQ(powerUp, kMatchCounts[PegKind::PowerUp]);
    }
}

// Where the match scene puts the barrel, the water and the loaded ball, read from the scene as
// built: every shipped section, in every slot it can be drawn into, keeps a ball's width clear
// of all three, and is never drawn under the barrel.
TEST(BoardLoader, EveryShippedSectionKeepsClearOfTheBarrelTheWaterAndTheLoadedBall) {
    test::TestApp t;
    // Set before the scene loads, so that anything reading it during start-up already finds 1.
    Settings::SetInt("TutorialComplete", 1);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    t.Frames(1);
    // One ball diameter: the gap a ball needs to pass between a peg and its neighbour.
    const float room = 2.0f * kBallRadius;

    // The barrel's sweep: what it draws, and what the ball meets with a ball's width round it.
    Barrel* barrel = Barrel::Instance();
    ASSERT_NE(barrel, nullptr);
    Entity& barrelEntity = barrel->entity();
    const Vec2 at = barrelEntity.transform().position().xy();
    // Both boxes begin as a single point at the barrel's position, and each sprite or collider
    // then stretches them outwards.
    Rect drawn = Rect::MinMax(at, at), solid = drawn;
    // Widens r just enough to take in the box from lo to hi; passing the same point twice adds a
    // single point.
    const auto grow = [](Rect& r, Vec2 lo, Vec2 hi) {
        r = Rect::MinMax({std::min(r.x, lo.x), std::min(r.y, lo.y)},
                         {std::max(r.xMax(), hi.x), std::max(r.yMax(), hi.y)});
    };
    for (SpriteRenderer* sprite : barrelEntity.GetComponentsInChildren<SpriteRenderer>()) {
        // A renderer that is switched off, or that sits on an inactive entity, shows nothing and
        // must not enlarge the drawn box.
        if (!sprite->enabled() || !sprite->entity().activeInHierarchy()) continue;
        const Rect local = sprite->localBounds();
        const Transform& tr = sprite->transform();
        // All four corners are transformed, because under a rotated transform the two extreme
        // local corners no longer give the extremes in the world.
        for (Vec2 corner : {local.min(), Vec2{local.xMax(), local.y}, Vec2{local.x, local.yMax()},
                            Vec2{local.xMax(), local.yMax()}}) {
            const Vec2 p = tr.TransformPoint({corner.x, corner.y, 0.0f}).xy();
            grow(drawn, p, p);
        }
    }
    for (Collider2D* c : barrelEntity.GetComponentsInChildren<Collider2D>()) {
        const Bounds2D b = c->bounds();
        grow(solid, b.min, b.max);
    }
    ASSERT_TRUE(barrel->animator);
    // Start values far beyond any board position, so the first key replaces all four. Only the
    // positions stored in the keys count here, not the poses between them.
    float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
    for (const AnimationKey& key : barrel->animator->keys) {
        left = std::min(left, key.position.x);
        right = std::max(right, key.position.x);
        low = std::min(low, key.position.y);
        high = std::max(high, key.position.y);
    }
    // Taking away the resting position makes the box relative to the barrel, and the extreme key
    // positions then take that position's place. A box reaching 0.5 to each side, with keys from
    // -2 to 2 and no margin, sweeps from -2.5 to 2.5.
    const auto sweep = [&](const Rect& r, float margin) {
        return Rect::MinMax({r.x - at.x + left - margin, r.y - at.y + low - margin},
                            {r.xMax() - at.x + right + margin, r.yMax() - at.y + high + margin});
    };
    // The drawn box gets no margin, as a peg only has to stay visible beside it. The solid box is
    // widened by a ball's diameter on every side, so a ball fits between barrel and peg.
    const Rect drawnSweep = sweep(drawn, 0.0f), solidSweep = sweep(solid, room);

    Entity* water = SceneManager::GetActiveScene()->FindEntity("WaterTrigger");
    ASSERT_NE(water, nullptr);
    const float waterTop = water->GetComponent<Collider2D>()->bounds().max.y;
    const Ball* ball = Ball::Instance();
    ASSERT_NE(ball, nullptr);
    const Bounds2D loaded = ball->entity().GetComponent<Collider2D>()->bounds();

    const PegManager* board = PegManager::Instance();
    ASSERT_NE(board, nullptr);
    // Ordered from top to bottom, so that a higher index means a lower slot and the loop below can
    // count down the board.
    Transform* slots[] = {board->topPatternContainer.get(), board->middlePatternContainer.get(),
                          board->bottomPatternContainer.get()};

    const BoardLoadResult r =
        BoardLoader::Load(SceneValues::ContentDir() + "/boards", kMatchCounts, test::NamedSprite);
    ASSERT_TRUE(r.ok()) << r.error;
    // The comparisons are strict, so boxes that merely touch do not overlap: a peg ending at x 1.0
    // beside a sweep starting at 1.0 passes.
    const auto overlaps = [](const Bounds2D& b, const Rect& r) {
        return b.min.x < r.xMax() && r.x < b.max.x && b.min.y < r.yMax() && r.y < b.max.y;
    };
    for (std::size_t i = 0; i < r.sections.size(); ++i) {
        const BoardSection& s = r.sections[i];
        // A section fills its slot and those below it: the slots it can start in.
        for (int slot = 0; slot + s.patternSize <= 3; ++slot) {
            // The loop bound gives a size-1 section the slots 0, 1 and 2, a size-2 section 0 and
            // 1, and a size-3 section only 0.
            SCOPED_TRACE(s.name + " from slot " + std::to_string(slot));
            // Built under the real slot's transform, so the pegs' collider bounds come out in the
            // same world coordinates as the barrel, the water and the ball.
            Entity& root = Instantiate(r.templates[i], slots[slot]);
            const LevelPattern& pattern = *root.GetComponent<LevelPattern>();
            for (std::size_t k = 0; k < pattern.pegs.size(); ++k) {
                SCOPED_TRACE("peg " + std::to_string(k));
                // The collider's box takes in the peg's size, scale and rotation, so these checks
                // measure edges where the shipped-set test above measures centres.
                const Bounds2D b = pattern.pegs[k]->pegCollider->bounds();
                EXPECT_FALSE(overlaps(b, drawnSweep)) << "drawn under the barrel";
                EXPECT_FALSE(overlaps(b, solidSweep)) << "no room for a ball beside the barrel";
                // The gaps to the water and to the loaded ball are purely vertical and hold across
                // the whole width, not just beneath the ball.
                EXPECT_GE(b.min.y, waterTop + room) << "at the water";
                EXPECT_LE(b.max.y, loaded.min.y - room) << "under the loaded ball";
            }
            // Each copy is finished with once its pegs are checked, so copies do not build up
            // under the slots. The pattern reference must not be used after this.
            root.Destroy();
        }
    }
}

TEST(BoardLoader, ATemplateBuildsItsPegsWithTheirShapesColliders) {
    test::BoardScene s;
    // Starts with no pegs, so the two added below are the only ones and can be found by index.
    BoardSection section = Section("mixed", 1, 0);
    for (PegShape shape : {PegShape::Round, PegShape::CurvedBrickHard}) {
        BoardPegData p;
        p.shape = shape;
        p.x = shape == PegShape::Round ? -1.0f : 1.0f;
        p.rotation = 30.0f;
        section.pegs.push_back(p);
    }
    // Goes through a template and an instance, as the game's boards do, so the checks look at the
    // copied pegs and not at the template's own.
    Entity& root = Instantiate(BoardLoader::MakeTemplate(section, test::NamedSprite),
                               &s.scene.CreateEntity("Holder").transform());
    const LevelPattern& pattern = *root.GetComponent<LevelPattern>();
    ASSERT_EQ(pattern.pegs.size(), 2u);
    const Peg& round = *pattern.pegs[0];
    const Peg& curve = *pattern.pegs[1];
    EXPECT_EQ(round.entity().tag(), "Peg");
    // The collider's class follows the shape: a circle for the round peg, a polygon for the curved
    // brick.
    EXPECT_NE(dynamic_cast<CircleCollider2D*>(round.pegCollider.get()), nullptr);
    const auto* polygon = dynamic_cast<PolygonCollider2D*>(curve.pegCollider.get());
    ASSERT_NE(polygon, nullptr);
    // A curved brick is not convex, so its collider is made of convex pieces, one path for each.
    EXPECT_EQ(polygon->pathCount(),
              static_cast<int>(PegShapes::Get(PegShape::CurvedBrickHard).convexPieces.size()));
    EXPECT_EQ(test::SpriteName(curve.spriteRenderer.get()), "peg_curve_hard");
    EXPECT_EQ(curve.litSprite->name(), "peg_curve_hard_lit");
    // The rotation in the data is in degrees and turns the peg about the z axis.
    EXPECT_FLOAT_EQ(curve.transform().localEulerAngles().z, 30.0f);
}

// Gives each test a folder of its own, named after the test, so that tests running side by side do
// not see each other's files.
class BadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hexpeg-boards-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left, since TearDown would not have run then and
        // old files would be loaded along with the new.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a load reads it.
        std::ofstream(dir / name) << text;
    }
    fs::path dir;
};

// A peg with all its fields present and in range. The tests either use it as it is or change one
// field, so a refusal can only come from that change.
const char* kGoodPeg =
    R"({"shape": "Round", "material": "Bubble", "x": 0, "y": -1, "rotation": 0,
        "scaleX": 1, "scaleY": 1})";

TEST_F(BadFiles, ABadFileStopsTheLoadWithOneMessageNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // PEG stands for the good peg. In the first case it takes index 0, which shows that the
    // message counts to the faulty peg. 1e300 is valid JSON and is refused as a field, while 1e999
    // overflows a double and fails the parse itself, so like the cut-off text it is reported
    // against the whole file.
    const Case cases[] = {
        {R"({"patternSize": 1, "pegs": [PEG, {"shape": "Hexagon", "material": "Bubble",
            "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1}]})",
         "pegs[1].shape"},
        {R"({"patternSize": 4, "pegs": [PEG]})", "patternSize"},
        {R"({"patternSize": 1.5, "pegs": [PEG]})", "patternSize"},
        {R"({"pegs": [PEG]})", "patternSize"},
        {R"({"patternSize": 1, "pegs": [{"shape": "Brick", "material": "Bubble", "x": 0,
            "rotation": 0, "scaleX": 1, "scaleY": 1}]})",
         "pegs[0].y"},
        {R"({"patternSize": 1, "pegs": [{"shape": "Brick", "material": "Bubble", "x": 1e300,
            "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1}]})",
         "pegs[0].x"},
        {R"({"patternSize": 1, "pegs": [PEG, {"shape": "Brick", "material": "Gold", "x": 0,
            "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1}]})",
         "pegs[1].material"},
        {R"({"patternSize": 1, "pegs": [{"shape": "Brick", "material": "Bubble", "x": 0,
            "y": 0, "rotation": "left", "scaleX": 1, "scaleY": 1}]})",
         "pegs[0].rotation"},
        {R"({"patternSize": 1, "pegs": )", "(file)"},
        {R"({"patternSize": 1, "pegs": [{"shape": "Brick", "material": "Bubble", "x": 1e999,
            "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1}]})",
         "(file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Three size-1 sections are enough for a board, so the set would load without the bad
        // file. That file sorts between the good ones, after 02-b.json, so good files lie on both
        // sides of it.
        for (const char* good : {"01-a.json", "02-b.json", "03-c.json"})
            Write(good, std::string(R"({"patternSize": 1, "pegs": [)") + kGoodPeg + "]}");
        std::string text = c.text;
        // Replaces one occurrence, which is as many as a case holds; the lower-case key "pegs"
        // does not match.
        if (const auto at = text.find("PEG"); at != std::string::npos)
            text.replace(at, 3, kGoodPeg);
        Write("02-bad.json", text);

        const BoardLoadResult r = BoardLoader::Load(dir.string(), {}, test::NamedSprite);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("02-bad.json"), std::string::npos) << r.error;
        // The colons on both sides tie the match to the whole field name, so a longer path that
        // contains it does not pass.
        EXPECT_NE(r.error.find(std::string(": ") + c.field + ":"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        // A failed load hands out no templates, not even those of the good files.
        EXPECT_TRUE(r.templates.empty());
    }
}

// A FIFO would block the load, a device be read for ever: neither is opened.
TEST_F(BadFiles, WhatIsNotAFileIsRefusedUnread) {
    for (const char* name : {"02-null.json", "02-folder.json"}) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* good : {"01-a.json", "03-c.json"})
            Write(good, std::string(R"({"patternSize": 1, "pegs": [)") + kGoodPeg + "]}");
        // The fourth character tells the two names apart: 'n' for the link to the null device, 'f'
        // for the folder.
        if (name[3] == 'n')
            fs::create_symlink("/dev/null", dir / name);
        else
            fs::create_directories(dir / name);
        const BoardLoadResult r = BoardLoader::Load(dir.string(), {}, test::NamedSprite);
        EXPECT_FALSE(r.ok());
        // The full text matters: the null device reads as empty, so opening it would also end in a
        // "(file)" error, but a parse error instead of this one.
        EXPECT_NE(
            r.error.find(std::string(name) + ": (file): cannot be opened (is not a regular file)"),
            std::string::npos)
            << r.error;
    }
}

TEST(BoardLoader, ANonFiniteNumberIsRefusedByName) {
    nlohmann::json j =
        nlohmann::json::parse(std::string(R"({"patternSize": 1, "pegs": [)") + kGoodPeg + "]}");
    // JSON has no way to write infinity, so the value is put in after parsing and handed straight
    // to ParseSection.
    j["pegs"][0]["scaleY"] = std::numeric_limits<double>::infinity();
    BoardSection out;
    std::string error;
    EXPECT_FALSE(BoardLoader::ParseSection(j, "03-x.json", out, error));
    EXPECT_EQ(error, "03-x.json: pegs[0].scaleY: must be a finite number");
}

TEST(BoardLoader, EveryPegNumberAndThePegCountHaveARange) {
    const nlohmann::json good =
        nlohmann::json::parse(std::string(R"({"patternSize": 1, "pegs": [)") + kGoodPeg + "]}");
    // The last five rows sit exactly on a limit and are accepted, so the ranges include their
    // ends. The refused rows lie outside, some only just: -3.6 against a limit of -3.5.
    const struct {
        const char* field;
        double value;
        const char* error;  // empty: accepted
    } cases[] = {
        {"scaleX", 0.0, "pegs[0].scaleX: must be from 0.25 to 3 (is 0.0)"},
        {"scaleX", -1.0, "pegs[0].scaleX: must be from 0.25 to 3 (is -1.0)"},
        {"scaleY", 1e-6, "pegs[0].scaleY: must be from 0.25 to 3 (is 1e-06)"},
        {"scaleY", 1000.0, "pegs[0].scaleY: must be from 0.25 to 3 (is 1000.0)"},
        {"x", -3.6, "pegs[0].x: must be from -3.5 to 3.5 (is -3.6)"},
        {"y", 2.5, "pegs[0].y: must be from -10 to 2 (is 2.5)"},
        {"rotation", 720.0, "pegs[0].rotation: must be from -360 to 360 (is 720.0)"},
        {"scaleX", 0.25, ""},
        {"scaleY", 3.0, ""},
        {"x", 3.5, ""},
        {"y", -10.0, ""},
        {"rotation", -360.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        nlohmann::json j = good;
        // Only this field changes and the others keep their good values, so the error can name no
        // other.
        j["pegs"][0][c.field] = c.value;
        BoardSection out;
        std::string error;
        // An empty expected message means the section must be accepted, and error must then stay
        // empty too.
        EXPECT_EQ(BoardLoader::ParseSection(j, "05-x.json", out, error), *c.error == '\0');
        EXPECT_EQ(error, *c.error ? std::string("05-x.json: ") + c.error : "");
    }

    // Far more pegs than a board holds would take minutes to build: refused before any is read.
    nlohmann::json crowded = good;
    crowded["pegs"] = nlohmann::json::array();
    for (int i = 0; i < 20000; ++i)
        crowded["pegs"].push_back(good["pegs"][0]);
    BoardSection out;
    std::string error;
    EXPECT_FALSE(BoardLoader::ParseSection(crowded, "06-x.json", out, error));
    EXPECT_EQ(error, "06-x.json: pegs: must hold at most 150 pegs (holds 20000)");
    auto& pegs = crowded["pegs"];
    // Cut down to exactly the limit, which must be accepted: 150 pegs pass where the message above
    // says at most 150.
    pegs.erase(pegs.begin() + kMaxSectionPegs, pegs.end());
    EXPECT_TRUE(BoardLoader::ParseSection(crowded, "06-x.json", out, error)) << error;
}

TEST(BoardLimits, ASetWhoseDrawsCouldNeverFinishIsRefused) {
    struct Case {
        const char* what;
        std::vector<BoardSection> sections;
        PegKindCounts counts;
        bool ok;
    };
    // A section is used once per board, and the sizes drawn must add up to 3. Two size-1 sections
    // leave the bottom slot open, while 1 + 2 fills the board. Wood is taken from the bubble pegs
    // first: 6 bubbles less 3 wood leave 3, too few for 2 + 2 specials, but with 2 wood 4 are left
    // and just suffice. The set must hold for its worst board, so the 4 bubbles of a decide, not
    // the 9 of b.
    const Case cases[] = {
        {"three size-1 sections",
         {Section("a", 1, 5), Section("b", 1, 5), Section("c", 1, 5)},
         {},
         true},
        {"only size 3", {Section("a", 3, 5)}, {}, true},
        {"no sections", {}, {}, false},
        {"size-1 top without a second", {Section("a", 1, 5), Section("b", 3, 5)}, {}, false},
        {"size-2 top without a size-1", {Section("a", 2, 5), Section("b", 2, 5)}, {}, false},
        {"1 + 1 without a third", {Section("a", 1, 5), Section("b", 1, 5)}, {}, false},
        {"1 + 2 needs no third", {Section("a", 1, 5), Section("b", 2, 5)}, {}, true},
        {"wood over the smallest board's bubbles",
         {Section("a", 3, 4, 6), Section("b", 3, 9)},
         {5, 0, 0},
         false},
        {"wood fits every board", {Section("a", 3, 4, 6), Section("b", 3, 9)}, {4, 0, 0}, true},
        {"specials over what the wood leaves", {Section("a", 3, 6, 2)}, {3, 2, 2}, false},
        {"specials lowered to the peg count still overflow",
         {Section("a", 3, 5, 3)},
         {0, 8, 7},
         false},
        {"specials fit", {Section("a", 3, 6, 2)}, {2, 2, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = BoardLoader::CheckLimits(c.sections, c.counts);
        // CheckLimits returns the reason for a refusal, and an empty string means the set is
        // accepted.
        EXPECT_EQ(why.empty(), c.ok) << why;
    }
}

TEST(BoardLimits, ACountRefusalNamesTheBoardTheKindsAndTheLoweredFigures) {
    struct Case {
        BoardSection section;
        PegKindCounts counts;
        const char* why;
    };
    const Case cases[] = {
        {Section("a", 3, 4, 6),
         {5, 0, 0},
         "board sections: the board a has 4 bubble pegs, fewer than the 5 wood pegs asked"},
        {Section("a", 3, 6, 2),
         {3, 2, 2},
         "board sections: the board a has 3 bubble pegs left after the wood, fewer than the 4 "
         "octo and power-up pegs asked"},
        // 8 pegs: the larger special count gives way to 1, so 8 are asked, not 15.
        {Section("a", 3, 5, 3),
         {0, 8, 7},
         "board sections: the board a has 5 bubble pegs left after the wood, fewer than the 8 "
         "octo and power-up pegs asked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // One size-3 section fills all three slots by itself, so the sizes are in order and the
        // peg counts alone cause the refusal.
        EXPECT_EQ(BoardLoader::CheckLimits({c.section}, c.counts), c.why);
    }
}

// Each file is valid alone, so the refusal comes from the check on the whole set. The two size-1
// sections fill the top and the middle, and none is left for the bottom. The counts are zero, so
// they play no part.
TEST_F(BadFiles, AShippableLookingSetThatCouldHangIsRefusedAtLoad) {
    const std::string one = std::string(R"({"patternSize": 1, "pegs": [)") + kGoodPeg + "]}";
    Write("01-a.json", one);
    Write("02-b.json", one);
    const BoardLoadResult r = BoardLoader::Load(dir.string(), {}, test::NamedSprite);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("size 1 for the bottom"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace hexpeg
