// A peg's contact, counting, stuck-ball removal, conversions and the points label.
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "board/PegPoints.h"
#include "platform/render/WorldText.h"

namespace hexpeg {
namespace {

using namespace platform;
using test::BoardScene;
using test::Calls;
using test::SpriteName;

// Drives single pegs through contact, conversion, counting and temporary removal, and checks what
// each step does at once and what comes only with time. A contact lights a bubble and puts it on
// the board's hit list; a later count takes the peg away. The scene logs sounds and effects in
// call order, so tests clear that log before the step they look at. Colliders and tags are read
// straight after a call, fades and splashes after running the clock.
class PegTest : public ::testing::Test {
protected:
    BoardScene s;
    // Declared after s because its initialiser uses s. The section has no pegs of its own, so hit
    // counts come only from the lone pegs a test makes.
    PegManager& board = s.Board({test::Section("only", 3, 0)});
};

TEST_F(PegTest, ABubblePegLightsOnceAndMetalOrOtherTouchesOnlySound) {
    Peg& bubble = s.LonePeg();
    Peg& metal = s.LonePeg(PegShape::Brick, PegMaterial::Metal);

    bubble.OnCollisionEnter2D(s.BallContact("BallTutorial"));
    bubble.OnCollisionEnter2D(s.BallContact("DummyBall"));
    EXPECT_FALSE(bubble.hit) << "only the match ball lights match pegs";
    EXPECT_TRUE(s.calls.empty());

    bubble.OnCollisionEnter2D(s.BallContact());
    bubble.OnCollisionEnter2D(s.BallContact());
    EXPECT_TRUE(bubble.hit);
    EXPECT_EQ(SpriteName(bubble.spriteRenderer.get()), "peg_round_lit");
    EXPECT_EQ(board.GetPegsHitAmount(), 1) << "listed once";
    // The second touch finds the peg already lit, so it logs a different call and does not list
    // the peg again.
    EXPECT_EQ(s.calls, (Calls{"BubbleHit", "LitPegHit"}));

    s.calls.clear();
    metal.OnCollisionEnter2D(s.BallContact());
    metal.OnCollisionEnter2D(s.BallContact());
    EXPECT_FALSE(metal.hit);
    EXPECT_EQ(SpriteName(metal.spriteRenderer.get()), "metal_brick");
    EXPECT_EQ(board.GetPegsHitAmount(), 1);
    ASSERT_EQ(s.calls.size(), 2u);
    // Only the start of the entry is compared, so whatever follows the name does not matter here.
    EXPECT_EQ(s.calls[0].rfind("MetalHit", 0), 0u);
}

TEST_F(PegTest, WoodTakesTheSpriteOfItsShapeWithTheCurvesCrossed) {
    const std::pair<PegShape, const char*> table[] = {
        {PegShape::Round, "wood_round"},
        {PegShape::Brick, "wood_straight"},
        {PegShape::CurvedBrickMedium, "wood_soft_curve"},
        {PegShape::CurvedBrickSoft, "wood_medium_curve"},
        {PegShape::CurvedBrickHard, "wood_hard_curve"},
    };
    for (const auto& [shape, sprite] : table) {
        SCOPED_TRACE(sprite);
        Peg& peg = s.LonePeg(shape);
        peg.Convert(PegKind::Wood);
        // Wood works by turning the material to metal, which is why a contact cannot light it and
        // the board never picks it for another conversion.
        EXPECT_EQ(peg.pegMaterial, PegMaterial::Metal);
        EXPECT_EQ(SpriteName(peg.spriteRenderer.get()), sprite);
        peg.OnCollisionEnter2D(s.BallContact());
        EXPECT_FALSE(peg.hit) << "wood never lights";
    }
}

TEST_F(PegTest, AnOctoPegSmashesWhenLitAndSplashesBeforeItFadesWhenCounted) {
    Peg& peg = s.LonePeg(PegShape::Brick);
    peg.Convert(PegKind::Octo);
    ASSERT_TRUE(peg.Is(PegKind::Octo));
    Transform* figure = peg.figure();
    Transform* splash = peg.octoSplashCollider();
    ASSERT_TRUE(figure && splash);
    const float tilt = figure->localEulerAngles().z;
    // Angles are read from 0 to 360, so a tilt of -10 shows as 350. The check means from -15 up to
    // 15 degrees.
    EXPECT_TRUE(tilt < 15.0f || tilt >= 345.0f) << "a brick's octopus tilts less: " << tilt;
    EXPECT_FALSE(splash->entity().activeSelf());

    peg.OnCollisionEnter2D(s.BallContact());
    EXPECT_EQ(SpriteName(figure->entity().GetComponent<SpriteRenderer>()), "octo_smashed");
    // Each contact sets the ball's flag anew: true when it lights this peg, false on the next
    // touch.
    EXPECT_TRUE(s.ballComponent->longShot) << "lighting a special peg is a valid report";
    peg.OnCollisionEnter2D(s.BallContact());
    EXPECT_FALSE(s.ballComponent->longShot) << "touching it again is not";

    s.calls.clear();
    // Collider, tag and layer change within this call; the splash and the fade follow over time.
    peg.CountPeg();
    EXPECT_EQ(s.calls, (Calls{"IncreasePegCombo", "HexLit 3.000000"}));
    EXPECT_FALSE(peg.pegCollider->enabled());
    EXPECT_EQ(peg.entity().tag(), "Splash");
    EXPECT_EQ(peg.entity().layer(), kCountedPegLayer);

    // Samples between the two steps: the figure has given way to the splash, while the peg is
    // still active and opaque.
    s.Seconds(0.15);
    EXPECT_TRUE(splash->entity().activeSelf());
    EXPECT_FLOAT_EQ(splash->localScale().x, 6.0f);
    EXPECT_FALSE(figure->entity().activeSelf());
    EXPECT_EQ(s.calls.back(), "Squish");
    EXPECT_TRUE(peg.entity().activeSelf()) << "the peg waits out the splash";
    EXPECT_FLOAT_EQ(peg.spriteRenderer->color().a, 1.0f);

    s.Seconds(0.5);
    EXPECT_FALSE(peg.entity().activeSelf());
}

TEST_F(PegTest, AStarShowsItsFeedbackWhenLitButGivesTheTurnOnlyWhenCounted) {
    Peg& brick = s.LonePeg(PegShape::Brick);
    Peg& round = s.LonePeg(PegShape::Round);
    brick.Convert(PegKind::PowerUp);
    round.Convert(PegKind::PowerUp);
    // The star is fitted to the shape: lowered by 0.05 and enlarged by a quarter on a brick, left
    // at its defaults on a round peg.
    EXPECT_EQ(brick.figure()->localPosition(), (Vec3{0.0f, -0.05f, 0.0f}));
    EXPECT_EQ(brick.figure()->localScale(), (Vec3{1.25f, 1.25f, 0.0f}));
    EXPECT_EQ(round.figure()->localPosition(), (Vec3{}));
    EXPECT_EQ(round.figure()->localScale(), Vec3::One());

    round.OnCollisionEnter2D(s.BallContact());
    EXPECT_EQ(s.calls, (Calls{"BubbleHit", "AwardPowerUp"}));
    s.Seconds(0.15);
    EXPECT_FALSE(round.figure()->entity().activeSelf()) << "the star shrinks away at once";
    EXPECT_EQ(s.canon->powerUpTurns, 0);

    round.CountPeg();
    EXPECT_EQ(s.canon->powerUpTurns, 1);
    // With no splash to wait for, this peg is gone within 0.15 s, unlike the octo peg.
    s.Seconds(0.15);
    EXPECT_FALSE(round.entity().activeSelf());
}

TEST_F(PegTest, ALitPegTakenAwayUnderAStuckBallComesBackLitAndIsStillCounted) {
    Peg& peg = s.LonePeg();
    peg.OnCollisionEnter2D(s.BallContact());
    s.calls.clear();

    // Takes the peg away like a count but without raising the combo, and lists it for its return.
    peg.PseudoCountPeg();
    EXPECT_EQ(s.calls, (Calls{"HexLit 3.000000"}));
    EXPECT_FALSE(peg.pegCollider->enabled());
    ASSERT_EQ(s.game->pegsToSpawnAgain.size(), 1u);
    s.Seconds(0.15);
    EXPECT_FALSE(peg.entity().activeSelf());

    s.game->SpawnPegsAgain();
    EXPECT_TRUE(peg.entity().activeSelf());
    // The collider works again at once, while the alpha needs its fade.
    EXPECT_TRUE(peg.pegCollider->enabled());
    s.Seconds(0.15);
    EXPECT_FLOAT_EQ(peg.spriteRenderer->color().a, 1.0f);
    EXPECT_TRUE(peg.hit);
    EXPECT_EQ(SpriteName(peg.spriteRenderer.get()), "peg_round_lit");

    bool finished = false;
    board.FinishEvaluation = [&] { finished = true; };
    // The peg kept its place on the hit list while it was away. One hit takes 0.5 s plus 0.05 s,
    // so 0.6 s is enough.
    board.EvaluateCurrentPegs();
    s.Seconds(0.6);
    EXPECT_TRUE(finished);
    EXPECT_EQ(peg.entity().tag(), "Splash") << "counted after its return";
}

TEST_F(PegTest, PointsLabelsTakeTheComboColourAndSizeThenGo) {
    struct Case {
        int points, multiplier;
        const char* text;
        Color color;
        float scale;
    };
    // Size and colour follow the points before the multiplier, in steps of ten above 10. For 60
    // that is 5 steps: halfway between the colours, scale 1 + 5/15. For 110 it is 10 steps, while
    // the text shows 110 x 2 = 220.
    const Case cases[] = {
        {10, 1, "+<size=4>10", s.library->pegComboLowColor, 1.0f},
        {110, 2, "+<size=4>220", s.library->pegComboHighColor, 1.0f + 10.0f / 15.0f},
        {60, 1, "+<size=4>60",
         Color::Lerp(s.library->pegComboLowColor, s.library->pegComboHighColor, 0.5f),
         1.0f + 5.0f / 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Entity& e = s.scene.CreateEntity("Label");
        PegPoints& label = e.AddComponent<PegPoints>();
        // Both references must be wired before SetupPegPoints, which works through them.
        label.trans = &e.transform();
        label.pointsText = &e.AddComponent<WorldText>();
        label.SetupPegPoints(c.points, c.multiplier);
        EXPECT_EQ(label.pointsText->text(), c.text);
        EXPECT_EQ(s.game->pegPointsOnScreen.back(), &label);

        s.Seconds(0.3);
        EXPECT_NEAR(e.transform().localScale().x, c.scale, 1e-4);
        const Color got = label.pointsText->color();
        EXPECT_NEAR(got.g, c.color.g, 1e-4);
        EXPECT_NEAR(got.b, c.color.b, 1e-4);
        EXPECT_NEAR(got.a, 1.0f, 1e-4);
        EXPECT_NEAR(e.transform().localPosition().y, 0.2f, 1e-4);

        // Turns false once the label's entity is destroyed; e and label must not be used after
        // that.
        Ref<Entity> alive(e);
        // This check falls 1.1 s after setup, inside 1 + 0.15 s; the next, at 1.4 s, is past it.
        s.Seconds(0.8);
        EXPECT_TRUE(alive) << "stays 1 s";
        s.Seconds(0.3);
        EXPECT_FALSE(alive) << "then leaves in 0.15 s";
    }
}

}  // namespace
}  // namespace hexpeg
