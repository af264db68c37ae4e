// The seeded board: section choice, conversions, pop-in and the evaluation after a shot.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "board/BoardFixture.h"

namespace hexpeg {
namespace {

using namespace platform;
using test::BoardScene;
using test::Section;
using test::SpriteName;

// Builds seeded boards through the shared scene helper and checks which sections the board manager
// chose, which pegs it converted and when it acted. The layout tests read the board right after a
// call, and one of them replays the random stream by hand to predict the result. The timing tests
// step the clock frame by frame and note when pegs grow or are counted. Random draws come from one
// static stream, so a replay needs a freshly seeded scene and the same draws in the same order.
struct BoardFacts {
    std::vector<std::string> sections;
    std::vector<int> wood, octo, powerUp;
    bool operator==(const BoardFacts&) const = default;
};

// The middle and bottom slots may be empty. A dash stands for that, and the replay below uses the
// same dash for a section it never drew.
std::string NameOf(const Ref<LevelPattern>& p) {
    return p ? p->entity().name() : "-";
}

// Sizes 1, 1, 2, 3, 1, 2, 1 with a few metal pegs: many draws get rejected.
std::vector<BoardSection> Library7() {
    return {Section("a1", 1, 6, 2),  Section("b1", 1, 5, 1), Section("c2", 2, 9, 3),
            Section("d3", 3, 14, 2), Section("e1", 1, 7),    Section("f2", 2, 10, 2),
            Section("g1", 1, 6, 3)};
}

// Runs both stages that draw: Board picks the sections and SetupPegs converts the pegs. The
// conversions are finished when SetupPegs returns, so no frame has to run before they are read.
BoardFacts Build(uint64_t seed, const PegKindCounts& counts) {
    BoardScene s(seed);
    PegManager& board = s.Board(Library7(), counts);
    board.SetupPegs();
    BoardFacts f;
    f.sections = {NameOf(board.topPattern), NameOf(board.middlePattern),
                  NameOf(board.bottomPattern)};
    for (std::size_t i = 0; i < board.pegs.size(); ++i) {
        const Peg& p = *board.pegs[i];
        // Wood is told by its sprite: a match at position 0 means the name starts with the prefix.
        if (SpriteName(p.spriteRenderer.get()).rfind("wood_", 0) == 0)
            f.wood.push_back(static_cast<int>(i));
        if (p.Is(PegKind::Octo)) f.octo.push_back(static_cast<int>(i));
        if (p.Is(PegKind::PowerUp)) f.powerUp.push_back(static_cast<int>(i));
    }
    return f;
}

TEST(PegManagerLayout, TheSameSeedGivesTheSameBoardDrawForDrawRejectedDrawsIncluded) {
    // Eight conversions need eight pegs that are not metal. The smallest board Library7 can give
    // has 14 of them (9 + 5), so the rejecting draws below can always end.
    const PegKindCounts counts{4, 2, 2};
    const std::vector<BoardSection> sections = Library7();
    int seedsWithRejections = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const BoardFacts first = Build(seed, counts);
        EXPECT_EQ(Build(seed, counts), first);

        // Replay the platform's stream by the layout's rules: every draw in order, rejected
        // ones consumed too.
        BoardScene replay(seed);
        int rejected = 0;
        auto draw = [](int n) { return TournamentPlatform::Random(0, n); };
        // Draws until ok accepts an index. It ends only if some index can be accepted, and each
        // refused draw still moves the stream on, which shifts every later pick.
        auto until = [&](int n, const std::function<bool(int)>& ok) {
            for (;;) {
                const int i = draw(n);
                if (ok(i)) return i;
                ++rejected;
            }
        };
        const int n = static_cast<int>(sections.size());
        auto size = [&](int i) { return sections[static_cast<std::size_t>(i)].patternSize; };
        const int a = draw(n);
        int b = -1, c = -1;
        // Only a top of size 1 leaves room for a middle section, of size 1 or 2. With a1 on top,
        // drawing d3 (size 3) or a1 again is refused.
        if (size(a) == 1) b = until(n, [&](int i) { return i != a && size(i) <= 2; });
        // A bottom is drawn only when one unit of three is left: 2 + 0 + 1 or 1 + 1 + 1. After 3
        // or 1 + 2 there is no draw at all; an extra one would shift the conversions.
        if (size(a) == 2 || (b >= 0 && size(b) == 1))
            c = until(n, [&](int i) { return i != a && i != b && size(i) <= 1; });
        auto name = [&](int i) { return i < 0 ? std::string("-") : sections[i].name; };
        ASSERT_EQ(first.sections, (std::vector<std::string>{name(a), name(b), name(c)}));

        std::vector<PegMaterial> material;
        // Same order as board.pegs (top, middle, bottom), so an index here names the same peg
        // there.
        for (int i : {a, b, c})
            if (i >= 0)
                for (const BoardPegData& p : sections[static_cast<std::size_t>(i)].pegs)
                    material.push_back(p.material);
        const int count = static_cast<int>(material.size());
        std::vector<int> wood, octo, powerUp;
        std::vector<bool> special(material.size(), false);
        for (int k = 0; k < counts[PegKind::Wood]; ++k) {
            const int i = until(count, [&](int i) { return material[i] != PegMaterial::Metal; });
            // A wooden peg counts as metal from now on, so neither a second wood draw nor a
            // special draw can take it.
            material[i] = PegMaterial::Metal;
            wood.push_back(i);
        }
        // Octo draws come before power-up draws, and both share the special flags, so no peg
        // carries two kinds. Swapping the two would give the same draws to the wrong kind.
        for (auto [out, kind] : {std::pair{&octo, PegKind::Octo}, {&powerUp, PegKind::PowerUp}})
            for (int k = 0; k < counts[kind]; ++k) {
                const int i = until(
                    count, [&](int i) { return !special[i] && material[i] != PegMaterial::Metal; });
                special[i] = true;
                out->push_back(i);
            }
        // Build lists indices upwards, while these are in draw order.
        for (std::vector<int>* v : {&wood, &octo, &powerUp})
            std::sort(v->begin(), v->end());
        EXPECT_EQ(first.wood, wood);
        EXPECT_EQ(first.octo, octo);
        EXPECT_EQ(first.powerUp, powerUp);
        if (rejected > 0) ++seedsWithRejections;
    }
    EXPECT_GT(seedsWithRejections, 3) << "the seeds must exercise rejected draws";
}

TEST(PegManagerLayout, BoardsTakeOneOfTheFourFormsWithDistinctSectionsInPopInOrder) {
    std::set<std::string> forms;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        BoardScene s(seed);
        PegManager& board = s.Board(Library7());
        // Empty slots count as 0. A size 2 top with a size 1 bottom therefore reads 2+0+1: the
        // middle is the slot left out.
        const int top = board.topPattern->patternSize;
        const int mid = board.middlePattern ? board.middlePattern->patternSize : 0;
        const int bottom = board.bottomPattern ? board.bottomPattern->patternSize : 0;
        const std::string form =
            std::to_string(top) + "+" + std::to_string(mid) + "+" + std::to_string(bottom);
        forms.insert(form);
        ASSERT_TRUE(form == "3+0+0" || form == "2+0+1" || form == "1+2+0" || form == "1+1+1")
            << form;
        std::set<std::string> names;
        for (const Ref<LevelPattern>* p :
             {&board.topPattern, &board.middlePattern, &board.bottomPattern})
            if (*p) {
                EXPECT_TRUE(names.insert(NameOf(*p)).second) << "distinct entries";
            }

        // The board's list must hold the sections' own pegs joined from top to bottom, because the
        // pop-in follows that order.
        std::vector<Peg*> expected;
        for (const Ref<LevelPattern>* p :
             {&board.topPattern, &board.middlePattern, &board.bottomPattern})
            if (*p)
                for (const Ref<Peg>& peg : (*p)->pegs)
                    expected.push_back(peg.get());
        ASSERT_EQ(board.pegs.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(board.pegs[i].get(), expected[i]);
            EXPECT_EQ(expected[i]->transform().localScale(), (Vec3{0, 0, 0})) << "hidden";
            // The full size is kept apart from the zeroed scale, so it is still known when the peg
            // has to grow.
            EXPECT_EQ(expected[i]->originalScale, (Vec2{1, 1}));
        }
    }
    EXPECT_EQ(forms.size(), 4u) << "forty seeds meet every form";
}

TEST(PegManagerLayout, SpecialCountsAreLoweredToTheBoardsPegCount) {
    struct Case {
        int octo, powerUp, octoAfter, powerUpAfter;
    };
    // The board has ten pegs. 8 + 5 is 3 too many and the octo count drops to 5; 6 + 6 is 2 too
    // many and the power-up count drops to 4; 3 + 4 fits and stays.
    for (const Case& c : {Case{8, 5, 5, 5}, Case{6, 6, 6, 4}, Case{3, 4, 3, 4}}) {
        SCOPED_TRACE(c.octo * 10 + c.powerUp);
        BoardScene s;
        PegManager& board = s.Board({Section("ten", 3, 10)}, {0, c.octo, c.powerUp});
        // Conversion alone, without the pop-in. It rewrites the counts itself, and the tally below
        // checks that as many pegs were really converted.
        board.ConvertPegs();
        EXPECT_EQ(board.counts[PegKind::Octo], c.octoAfter);
        EXPECT_EQ(board.counts[PegKind::PowerUp], c.powerUpAfter);
        int octo = 0, powerUp = 0;
        for (const Ref<Peg>& p : board.pegs) {
            octo += p->Is(PegKind::Octo);
            powerUp += p->Is(PegKind::PowerUp);
        }
        EXPECT_EQ(octo, c.octoAfter);
        EXPECT_EQ(powerUp, c.powerUpAfter);
    }
}

TEST(PegManagerLayout, MetalPegsAreNeverConvertedAndEveryBubbleGetsAtMostOne) {
    BoardScene s;
    // Nine bubbles meet 3 + 3 + 3 conversions, so each must get exactly one; a doubled conversion
    // would leave another bubble with none.
    PegManager& board = s.Board({Section("mixed", 3, 9, 5)}, {3, 3, 3});
    board.SetupPegs();
    for (std::size_t i = 0; i < board.pegs.size(); ++i) {
        const Peg& p = *board.pegs[i];
        const std::string sprite = SpriteName(p.spriteRenderer.get());
        const int conversions =
            (sprite.rfind("wood_", 0) == 0) + p.Is(PegKind::Octo) + p.Is(PegKind::PowerUp);
        // The section lists its bubbles first, so the five metal pegs are indices 9 to 13.
        if (i >= 9) {
            EXPECT_EQ(sprite, "metal_round");
            EXPECT_EQ(conversions, 0);
        } else {
            EXPECT_EQ(conversions, 1) << i;
        }
    }
}

TEST(PegManagerLayout, ABoardThatCannotMeetItsCountsStopsInsteadOfHanging) {
    BoardScene s;
    // Two size 1 sections leave no third one to draw, and three bubbles cannot take five wood.
    // Either search would spin for ever if it drew without a candidate.
    PegManager& board = s.Board({Section("a", 1, 2, 1), Section("b", 1, 1)}, {5, 4, 4});
    board.SetupPegs();  // returns: nothing left to convert is not drawn for
    EXPECT_EQ(board.GetRemainingPegs(), 0);
}

TEST(PegManagerTiming, PegsPopInOrder0035SecondsApartThenSetupFinishes) {
    BoardScene s;
    PegManager& board = s.Board({Section("a1", 1, 4), Section("b1", 1, 3), Section("c1", 1, 2)});
    std::vector<double> grown(board.pegs.size(), -1.0);
    double finished = -1.0;
    board.FinishSetup = [&] { finished = Time::time(); };
    const double start = Time::time();
    board.SetupPegs();
    // Sixty frames are only a cap: nine waits of at most 0.035 s plus a frame take about 0.47 s.
    for (int frame = 0; frame < 60 && finished < 0; ++frame) {
        // Scales are sampled before the next frame runs, so each noted time is that of the first
        // frame on which growth shows.
        for (std::size_t i = 0; i < board.pegs.size(); ++i)
            if (grown[i] < 0 && board.pegs[i]->transform().localScale().x > 0.0f)
                grown[i] = Time::time() - start;
        s.t.Frames(1);
    }
    // Waits end on the first frame at or past their time: 0.035 s apart, rounded up to frames.
    const double frame = 1.0 / 60.0;
    // The first peg pops at the call, before a frame has run: its growth shows a frame late.
    ASSERT_GE(grown[0], 0.0);
    // This gap may look a frame short, about 0.018 s, because peg 0 is noted a frame after it
    // pops.
    EXPECT_GE(grown[1] - grown[0], 0.035 - frame);
    for (std::size_t i = 2; i < grown.size(); ++i) {
        EXPECT_GE(grown[i] - grown[i - 1], 0.035 - 1e-4) << "in order, apart: " << i;
        EXPECT_LE(grown[i] - grown[i - 1], 0.035 + frame + 1e-4) << i;
    }
    // Nine pegs make nine waits, so one more wait follows the last peg before FinishSetup.
    EXPECT_GE(finished - start, 0.035 * 9 - 1e-4);
    EXPECT_LE(finished - start, (0.035 + frame) * 9 + 1e-4);
    // Gives the last growth time to end before full size is checked.
    s.Seconds(0.2);
    for (const Ref<Peg>& p : board.pegs)
        EXPECT_EQ(p->transform().localScale(), (Vec3{1, 1, 0}));
}

// A peg whose counting only notes the time, so none of a real peg's effects take part. The pointer
// must be set before evaluation reaches the peg, as CountPeg writes through it.
struct TimedPeg : Peg {
    std::vector<double>* counted = nullptr;
    void CountPeg() override { counted->push_back(Time::time()); }
};

TEST(PegManagerTiming, EvaluationWaitsHalfASecondThenCountsHitPegs005Apart) {
    for (int hits : {0, 3}) {
        SCOPED_TRACE(hits);
        BoardScene s;
        // The section has no pegs, so the hit list holds just those added here.
        PegManager& board = s.Board({Section("only", 3, 0)});
        std::vector<double> counted;
        for (int i = 0; i < hits; ++i) {
            TimedPeg& p = s.scene.CreateEntity("p").AddComponent<TimedPeg>();
            p.counted = &counted;
            board.AddPegToHitList(p);
        }
        EXPECT_EQ(board.GetPegsHitAmount(), hits);
        double finished = -1.0;
        board.FinishEvaluation = [&] { finished = Time::time(); };
        const double start = Time::time();
        board.EvaluateCurrentPegs();
        s.Seconds(1.0);
        ASSERT_EQ(static_cast<int>(counted.size()), hits);
        // 0.5 s and 0.05 s are whole frames at 60 frames a second.
        for (int i = 0; i < hits; ++i)
            EXPECT_NEAR(counted[i] - start, 0.5 + 0.05 * i, 1e-4);
        // With three hits the counts fall at 0.50, 0.55 and 0.60 s and the end at 0.65 s. With
        // none the end comes at 0.50 s.
        EXPECT_NEAR(finished - start, 0.5 + 0.05 * hits, 1e-4);
        // Evaluation must empty the list, or the next one would count the same pegs again.
        EXPECT_EQ(board.GetPegsHitAmount(), 0);
    }
}

}  // namespace
}  // namespace hexpeg
