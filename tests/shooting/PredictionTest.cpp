// The cannon's trajectory prediction: its own scene of copies, the line and the ghost ball, and
// the match world it steps once physics runs by script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardLoader.h"
#include "board/LevelPattern.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "board/PegShapes.h"
#include "match/GameManager.h"
#include "match/VontraManager.h"
#include "platform/app/Settings.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/PixelImage.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tournament/TournamentPlatform.h"
#include "scenes/PredictionContent.h"
#include "scenes/SceneValues.h"
#include "scenes/Scenes.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "shooting/DummyBall.h"
#include "shooting/DummyPeg.h"
#include "support/PreMatch.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Index of the last point that differs from the one before it.
int LastMoveOf(const std::vector<Vec2>& points) {
    int last = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i] != points[i - 1]) last = static_cast<int>(i);
    return last;
}

constexpr float kForce = 500.0f;  // 10 units/s off the muzzle: about 0.2 units a step
const Vec2 kMuzzle{0.0f, 4.5f};

// A match scene cut down to what the prediction meets: the ball, the cannon, three walls and
// whatever pegs a test lays out, built into sections as the board loader builds them.
class PredictionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::SetActiveScene(scene);
        gm = &scene.CreateEntity("GameManager").AddComponent<GameManager>();
        gm->currentGameState = GameState::AbleToShoot;

        Entity& ballEntity = scene.CreateEntity("Ball");
        ballEntity.SetTag("Ball");
        CircleCollider2D& shape = ballEntity.AddComponent<CircleCollider2D>();
        shape.SetRadius(kBallRadius);
        shape.SetSharedMaterial(
            std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.05f, 0.62f}));
        ballBody = &ballEntity.AddComponent<Rigidbody2D>();
        ballBody->SetBodyType(RigidbodyType2D::Static);
        ballBody->SetDrag(0.05f);
        ballBody->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
        ball = &ballEntity.AddComponent<Ball>();
        ball->trans = &ballEntity.transform();
        ball->body2D = ballBody;

        Entity& cannon = scene.CreateEntity("Canon");
        cannon.transform().SetPosition({kMuzzle.x, kMuzzle.y + 0.5f, 0.0f});
        canon = &cannon.AddComponent<Canon>();
        canon->trans = &cannon.transform();
        Entity& muzzle = scene.CreateEntity("Muzzle", &cannon);
        muzzle.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        canon->shootTrans = &muzzle.transform();
        ghost = &scene.CreateEntity("GhostBall");
        canon->ghostBallTrans = &ghost->transform();
        line = &cannon.AddComponent<LineRenderer>();
        canon->lineRenderer = line;
        canon->ball = ball;
        canon->shootForce = kForce;
        canon->maxAngle = 150;

        boardEntity = &scene.CreateEntity("PegManager");
        boardEntity->SetActive(false);  // its Awake would draw sections: the pegs are laid by hand
        board = &boardEntity->AddComponent<PegManager>();
        canon->pegManager = board;

        const struct {
            const char* name;
            Vec2 at, size;
        } walls[] = {{"LeftWall", {-3.6f, 0}, {0.5f, 14}},
                     {"RightWall", {3.6f, 0}, {0.5f, 14}},
                     {"TopWall", {0, 6.25f}, {7.75f, 0.5f}}};
        for (const auto& w : walls) {
            Entity& wall = scene.CreateEntity(w.name);
            wall.transform().SetPosition({w.at.x, w.at.y, 0});
            const Vec2 size = w.size;
            const auto build = [size](Entity& root) {
                root.AddComponent<BoxCollider2D>().SetSize(size);
                root.AddComponent<SpriteRenderer>();  // a seen wall: its copy must not show
            };
            build(wall);
            wall.SetPrefab(std::make_shared<Prefab>(w.name, build));
            canon->walls.emplace_back(wall);
        }
        BuildPrediction(scene, *canon, SceneValues("main"));
        canon->maxIterations = 50;
        canon->maxCollisions = 1;
        canon->maxStraightIterations = 15;
        canon->currentMaxIterations = 50;
    }

    // A peg laid out standing at its full size, in the board's list.
    Peg& AddPeg(Vec2 at, PegShape shape = PegShape::Round, float degrees = 0.0f,
                Vec2 scale = {1.0f, 1.0f}) {
        BoardSection section;
        section.name = "test";
        BoardPegData p;
        p.shape = shape;
        p.x = at.x;
        p.y = at.y;
        p.rotation = degrees;
        p.scaleX = scale.x;
        p.scaleY = scale.y;
        section.pegs.push_back(p);
        Entity& root = Instantiate(BoardLoader::MakeTemplate(section, [](const std::string&) {
            return Sprite::FromImage("peg", PixelImage(2, 2));
        }));
        Peg& peg = *root.GetComponent<LevelPattern>()->pegs.front();
        peg.originalScale = scale;
        board->pegs.emplace_back(peg);
        return peg;
    }

    // A peg laid after set-up (where the free path says), copied as set-up copies the board.
    Peg& LatePeg(Vec2 at) {
        Peg& peg = AddPeg(at);
        canon->predictionObstacles = {Ref<Entity>(peg.entity())};
        canon->CopyAllObstacles();
        return peg;
    }

    void Aim(float degrees) { canon->transform().SetLocalEulerAngles({0.0f, 0.0f, degrees}); }

    std::vector<Vec2> Line() const {
        std::vector<Vec2> out;
        for (int i = 0; i < line->positionCount(); ++i)
            out.push_back(line->GetPosition(i).xy());
        return out;
    }
    static int LastMove(const std::vector<Vec2>& points) { return LastMoveOf(points); }
    Vec2 Ghost() const { return ghost->transform().position().xy(); }
    const DummyBall& Dummy() const { return *canon->dummyBallScript; }

    // The open-space path straight down, as the prediction world flies it with power-up reach.
    std::vector<Vec2> FreePath() {
        canon->maxCollisions = 2;
        canon->currentMaxIterations = 150;
        line->SetPositionCount(150);
        canon->UpdatePrediction();
        std::vector<Vec2> path = Line();
        canon->maxCollisions = 1;
        canon->currentMaxIterations = 50;
        line->SetPositionCount(50);
        return path;
    }

    test::TestApp t;
    Scene& scene = SceneManager::CreateScene("Main");
    GameManager* gm = nullptr;
    Ball* ball = nullptr;
    Rigidbody2D* ballBody = nullptr;
    Canon* canon = nullptr;
    Entity* ghost = nullptr;
    LineRenderer* line = nullptr;
    Entity* boardEntity = nullptr;
    PegManager* board = nullptr;
};

TEST_F(PredictionTest, SetUpBuildsTheInvisibleBoardInItsOwnSceneOnce) {
    Peg& round = AddPeg({-1.0f, 0.0f});
    Peg& brick = AddPeg({1.0f, 0.0f}, PegShape::Brick, 30.0f);
    Peg& gone = AddPeg({0.0f, -1.0f});
    gone.entity().SetActive(false);
    canon->AddPowerUpTurns(1);  // a turn granted before the copies are made keeps its reach

    canon->SetupPredition();

    EXPECT_FALSE(Physics2D::autoSimulation());
    Scene* prediction = canon->predictionScene.scene();
    ASSERT_NE(prediction, nullptr);
    EXPECT_EQ(prediction->name(), "Prediction");
    EXPECT_TRUE(prediction->localPhysics());
    EXPECT_EQ(canon->currentScene.scene(), &scene);
    EXPECT_EQ(canon->currentPhysicsScene.physics(), &scene.physics());
    EXPECT_EQ(canon->predictionPhysicsScene.physics(), &prediction->physics());

    ASSERT_TRUE(canon->dummyBall);
    EXPECT_EQ(canon->dummyBall->tag(), "DummyBall");
    EXPECT_EQ(&canon->dummyBall->scene(), prediction);
    EXPECT_EQ(canon->dummyBallBody->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(canon->dummyBallScript);

    ASSERT_EQ(canon->predictionObstacles.size(), 6u) << "three pegs, then three walls";
    EXPECT_EQ(canon->predictionObstacles[0], Ref<Entity>(round.entity()));
    EXPECT_EQ(canon->predictionObstacles[3]->name(), "LeftWall");
    ASSERT_EQ(canon->dummyObstaclesColliders.size(), 6u);
    for (Peg* peg : {&round, &brick, &gone}) {
        ASSERT_TRUE(peg->dummyPeg);
        EXPECT_EQ(&peg->dummyPeg->scene(), prediction);
        EXPECT_EQ(peg->dummyPeg->tag(), "Peg");
        EXPECT_NE(peg->dummyPeg->GetComponent<DummyPeg>(), nullptr);
    }
    EXPECT_FALSE(gone.dummyPeg->activeSelf()) << "a peg that is away has its copy away";
    for (const auto& collider : canon->dummyObstaclesColliders) {
        Entity& copy = collider->entity();
        EXPECT_EQ(&copy.scene(), prediction);
        if (SpriteRenderer* sprite = copy.GetComponent<SpriteRenderer>()) {
            EXPECT_FALSE(sprite->enabled()) << copy.name();
        }
    }
    EXPECT_EQ(canon->maxCollisions, 2);
    EXPECT_EQ(canon->currentMaxIterations, 150);
    EXPECT_EQ(line->positionCount(), 150);

    canon->SetupPredition();
    EXPECT_EQ(canon->dummyObstaclesColliders.size(), 6u) << "a second call builds nothing";
    int predictionScenes = 0;
    for (Scene* s : SceneManager::LoadedScenes())
        predictionScenes += s->name() == "Prediction";
    EXPECT_EQ(predictionScenes, 1);
}

TEST_F(PredictionTest, CopiesHaveThePegsCollidersAtFullSizeEvenMidPopIn) {
    struct Case {
        PegShape shape;
        float degrees;
        Vec2 scale;
    };
    const Case cases[] = {
        {PegShape::Round, 0.0f, {1.0f, 1.0f}},
        {PegShape::Round, 0.0f, {1.4f, 1.4f}},
        {PegShape::Brick, 35.0f, {1.0f, 1.0f}},
        {PegShape::CurvedBrickMedium, -20.0f, {1.2f, 1.0f}},
        {PegShape::CurvedBrickSoft, 90.0f, {1.0f, 1.0f}},
        {PegShape::CurvedBrickHard, 200.0f, {0.8f, 0.8f}},
    };
    std::vector<Peg*> pegs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        pegs.push_back(&AddPeg({-2.5f + static_cast<float>(i), 1.0f}, c.shape, c.degrees, c.scale));
    }
    // Laid out at full size, then hidden at scale 0 as the pop-in starts; only some grew back.
    for (std::size_t i = 0; i < pegs.size(); ++i)
        pegs[i]->transform().SetLocalScale(i % 2 ? Vec3{0, 0, 0} : Vec3{0.4f, 0.4f, 1});

    canon->SetupPredition();
    for (std::size_t i = 0; i < pegs.size(); ++i)
        pegs[i]->transform().SetLocalScale({cases[i].scale.x, cases[i].scale.y, 1.0f});
    t.Frames(2);  // both worlds take the shapes in

    for (std::size_t i = 0; i < pegs.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].shape));
        const Bounds2D real = pegs[i]->pegCollider->bounds();
        const Bounds2D copy = pegs[i]->dummyPeg->GetComponent<Collider2D>()->bounds();
        EXPECT_NEAR(copy.min.x, real.min.x, 1e-5f);
        EXPECT_NEAR(copy.min.y, real.min.y, 1e-5f);
        EXPECT_NEAR(copy.max.x, real.max.x, 1e-5f);
        EXPECT_NEAR(copy.max.y, real.max.y, 1e-5f);
        // A point just inside the real peg's outline is inside the copy, and one just outside
        // is outside: the shapes agree, not only their boxes.
        const Vec2 centre = pegs[i]->transform().position().xy();
        const Vec2 edge = {real.max.x - 0.01f, centre.y};
        Collider2D* inReal = scene.physics().OverlapPoint(edge);
        Collider2D* inCopy = canon->predictionPhysicsScene.physics()->OverlapPoint(edge);
        EXPECT_EQ(inReal == pegs[i]->pegCollider.get(), inCopy != nullptr);
    }
}

TEST_F(PredictionTest, OpenSpaceDrawsFifteenStepsAndTheGhostOneStepBeyond) {
    canon->SetupPredition();
    const std::vector<Vec2> free = FreePath();

    canon->UpdatePrediction();

    const std::vector<Vec2> points = Line();
    ASSERT_EQ(points.size(), 50u);
    EXPECT_EQ(points[0], kMuzzle);
    EXPECT_EQ(LastMove(points), 14) << "15 recorded positions, the rest repeat the last";
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(points[i], free[i]) << i;
    EXPECT_EQ(Ghost(), free[15]);
    EXPECT_LT(Ghost().y, points[14].y);
    EXPECT_EQ(Dummy().numberOfPredictedCollisions, 0);
    EXPECT_FALSE(canon->updatePrediction);
}

TEST_F(PredictionTest, APegMetOnTheFifthStepEndsTheLineWithTheGhostAnEighthOffIt) {
    canon->SetupPredition();
    const std::vector<Vec2> free = FreePath();
    // Overlapping where the fifth step lands, well clear of where the fourth does.
    const Vec2 pegAt = free[5] - Vec2{0.0f, 0.15f};
    ASSERT_GT((free[4] - pegAt).Magnitude(), 2 * kBallRadius + 0.02f);
    Peg& peg = LatePeg(pegAt);
    ASSERT_TRUE(peg.dummyPeg);

    canon->UpdatePrediction();

    const std::vector<Vec2> points = Line();
    EXPECT_EQ(LastMove(points), 4) << "the position before the fifth step is the last";
    EXPECT_EQ(points[4], free[4]);
    EXPECT_EQ(points[49], free[4]);
    EXPECT_EQ(Dummy().numberOfPredictedCollisions, 1);
    const Vec2 expected = Dummy().collisionPoint + Dummy().collisionNormal * 0.125f;
    EXPECT_EQ(Ghost(), expected);
    // The normal points out of the peg toward the dummy; the ghost rests on the peg's top.
    EXPECT_NEAR(Dummy().collisionNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR((Ghost() - pegAt).Magnitude(), kRoundPegRadius + 0.125f, 0.02f);
}

TEST_F(PredictionTest, AWallBounceKeepsThePathGoing) {
    canon->SetupPredition();
    canon->AddPowerUpTurns(1);  // 150 passes, two peg contacts: only a peg could end it
    Aim(60.0f);                 // toward the right wall

    canon->UpdatePrediction();

    const std::vector<Vec2> points = Line();
    ASSERT_EQ(points.size(), 150u);
    int turn = -1;
    for (std::size_t i = 2; i < points.size() && turn < 0; ++i)
        if (points[i].x < points[i - 1].x) turn = static_cast<int>(i);
    ASSERT_GT(turn, 0) << "the path came back off the wall";
    EXPECT_GT(points[turn - 1].x, 3.0f);
    EXPECT_EQ(LastMove(points), 149);
    EXPECT_EQ(Dummy().numberOfPredictedCollisions, 0);

    // Without the power-up the same aim still runs its 15 steps through a close wall bounce.
    canon->RemovePowerUpTurns();
    canon->transform().SetPosition({2.8f, 5.0f, 0.0f});
    canon->UpdatePrediction();
    const std::vector<Vec2> near = Line();
    EXPECT_EQ(LastMove(near), 14);
    EXPECT_LT(near[14].x, near[10].x) << "bounced within the 15 steps";
}

TEST_F(PredictionTest, APegThatIsAwayIsAbsentUntilItReturns) {
    canon->SetupPredition();
    const std::vector<Vec2> free = FreePath();
    Peg& peg = LatePeg(free[5] - Vec2{0.0f, 0.15f});
    canon->UpdatePrediction();
    ASSERT_EQ(LastMove(Line()), 4);

    // Taken away under a stuck ball: gone once it has faded, back when it respawns.
    peg.PseudoCountPeg();
    t.Frames(10);
    canon->UpdatePrediction();
    EXPECT_EQ(LastMove(Line()), 14);
    EXPECT_EQ(Dummy().numberOfPredictedCollisions, 0);
    peg.RespawnPeg();
    canon->UpdatePrediction();
    EXPECT_EQ(LastMove(Line()), 4);

    // Counted: gone for good.
    peg.CountPeg();
    t.Frames(10);
    canon->UpdatePrediction();
    EXPECT_EQ(LastMove(Line()), 14);
}

TEST_F(PredictionTest, APegCountedAfterTheShotIsGoneFromTheLineAtTheFirstAimingFrame) {
    canon->SetupPredition();
    const std::vector<Vec2> free = FreePath();
    for (bool octo : {false, true}) {  // an octo peg fades only after its splash, 0.6 s in all
        SCOPED_TRACE(octo ? "octo" : "plain");
        Peg& peg = LatePeg(free[5] - Vec2{0.0f, 0.15f});
        if (octo) peg.kind = PegKind::Octo;
        canon->UpdatePrediction();
        ASSERT_EQ(LastMove(Line()), 4);

        // The evaluation's last count, then the 0.05 s before aiming comes back.
        gm->currentGameState = GameState::Evaluating;
        peg.CountPeg();
        t.Frames(3);
        gm->SetGameState(GameState::AbleToShoot);
        EXPECT_EQ(LastMove(Line()), 14) << "the line runs on through the counted peg's place";
        EXPECT_EQ(Dummy().numberOfPredictedCollisions, 0);
        EXPECT_EQ(Ghost(), free[15]);
        t.Frames(40);  // past the fade
    }
}

TEST_F(PredictionTest, TheCannonStepsTheMatchWorldOncePerFixedStepAndPredictsOnlyWhileAiming) {
    // A body drifting without gravity: its place counts the match world's steps.
    Entity& drifter = scene.CreateEntity("Drifter");
    drifter.transform().SetPosition({0.0f, -3.0f, 0.0f});  // clear of everything
    drifter.AddComponent<CircleCollider2D>().SetRadius(0.1f);
    Rigidbody2D& body = drifter.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetVelocity({1.0f, 0.0f});
    canon->SetupPredition();
    const auto steps = [&] {
        return drifter.transform().position().x / (1.0f * Time::fixedDeltaTime());
    };

    for (GameState state : {GameState::BallInMovement, GameState::Evaluating, GameState::TimeUp,
                            GameState::Ended, GameState::Paused}) {
        SCOPED_TRACE(static_cast<int>(state));
        gm->currentGameState = state;
        canon->updatePrediction = true;
        line->SetTextureOffset(0.0f);
        const std::vector<Vec2> before = Line();
        const float from = steps();

        t.Frames(6);  // 0.1 s: five fixed steps

        EXPECT_NEAR(steps() - from, 5.0f, 1e-3f) << "the match world still steps, once each";
        EXPECT_EQ(line->textureOffset(), 0.0f);
        EXPECT_TRUE(canon->updatePrediction) << "not recomputed";
        EXPECT_EQ(Line(), before);
    }

    gm->currentGameState = GameState::AbleToShoot;
    canon->updatePrediction = true;
    line->SetTextureOffset(0.0f);
    const float from = steps();
    t.Frames(6);
    EXPECT_NEAR(steps() - from, 5.0f, 1e-3f);
    EXPECT_NEAR(line->textureOffset(), -0.5f * 5 * Time::fixedDeltaTime(), 1e-6f);
    EXPECT_FALSE(canon->updatePrediction);
    EXPECT_EQ(Line()[0], kMuzzle);
    EXPECT_EQ(LastMove(Line()), 14);
}

TEST_F(PredictionTest, TheContactLimitStaysBetweenOneAndTwo) {
    struct Case {
        bool increase;
        int collisions;
        int points;
    };
    const Case steps[] = {{true, 2, 150}, {true, 2, 150}, {false, 1, 50}, {false, 1, 50}};
    line->SetPositionCount(50);
    for (const Case& c : steps) {
        if (c.increase) {
            canon->IncreaseMaxCollisions();
        } else {
            canon->DecreaseMaxCollisions();
        }
        EXPECT_EQ(canon->maxCollisions, c.collisions);
        EXPECT_EQ(canon->currentMaxIterations, c.points);
        EXPECT_EQ(line->positionCount(), c.points);
    }
}

TEST_F(PredictionTest, BeforeSetUpTheLineFoldsIntoTheMuzzle) {
    line->SetPositionCount(50);
    line->SetPosition(7, {2, 2, 0});
    canon->UpdatePrediction();
    for (const Vec2 p : Line())
        EXPECT_EQ(p, kMuzzle);
}

// Notes where the dummy was, before the step, when it first met a peg.
struct FirstPegContact : Component {
    const Canon* canon = nullptr;
    bool met = false;
    Vec2 before{};
    void OnCollisionEnter2D(const Collision2D& c) override {
        if (met || !c.entity->CompareTag("Peg")) return;
        met = true;
        before = canon->lastDummyBallPosition;
    }
};

bool WaitFor(test::TestApp& t, GameState state, int frames) {
    for (int f = 0; f < frames; ++f) {
        test::PressStart();
        const GameManager* gm = GameManager::Instance();
        if (gm && gm->currentGameState == state) return true;
        t.Frames(1);
    }
    return false;
}

// The real board of seed 1, match 1, as the platform starts it; the ball fired at each aim
// must pass every drawn point.
TEST(PredictionOnTheMatchBoardTest, TheFiredBallFollowsTheDrawnLine) {
    test::TestApp t;
    Settings::SetInt("TutorialComplete", 1);
    TournamentPlatform::SetRunSeed(1);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadScene("Home"));
    t.Frames(2);
    ASSERT_NE(VontraManager::Instance(), nullptr);
    VontraManager::Instance()->LaunchVontra();
    t.Frames(2);
    ASSERT_TRUE(TournamentPlatform::Play());
    ASSERT_TRUE(WaitFor(t, GameState::AbleToShoot, 3000));
    Canon* canon = Canon::Instance();
    ASSERT_NE(canon, nullptr);
    ASSERT_TRUE(canon->dummyBall) << "the match set-up made the copies";
    FirstPegContact& contact = canon->dummyBall->AddComponent<FirstPegContact>();
    contact.canon = canon;

    for (const float aim : {0.0f, 18.0f, 330.0f, 60.0f}) {
        SCOPED_TRACE(aim);
        ASSERT_TRUE(WaitFor(t, GameState::AbleToShoot, 3000));
        canon->transform().SetLocalEulerAngles({0.0f, 0.0f, aim});
        // The long reach of a power-up turn, so that every aim runs into the board.
        if (canon->powerUpTurns == 0) canon->AddPowerUpTurns(1);
        canon->updatePrediction = true;
        contact.met = false;
        t.Frames(2);  // the next fixed step predicts
        ASSERT_FALSE(canon->updatePrediction);
        std::vector<Vec2> points;
        for (int i = 0; i < canon->lineRenderer->positionCount(); ++i)
            points.push_back(canon->lineRenderer->GetPosition(i).xy());
        // Power-up reach: the line runs through the first peg's bounce to the second peg.
        ASSERT_TRUE(contact.met);
        const auto first = std::find(points.begin(), points.end(), contact.before);
        ASSERT_NE(first, points.end());
        EXPECT_LT(first - points.begin(), LastMoveOf(points)) << "the line goes on after it";

        canon->ShootCanon();
        const Ball* ball = Ball::Instance();
        std::vector<Vec2> flight{ball->transform().position().xy()};
        for (int f = 0; f < 200; ++f) {
            t.Frames(1);
            flight.push_back(ball->transform().position().xy());
        }
        // Every point, the bounce included: the dummy's material and mass are the ball's.
        for (std::size_t i = 0; i < points.size(); ++i) {
            float nearest = 1e9f;
            for (const Vec2 p : flight)
                nearest = std::min(nearest, (p - points[i]).Magnitude());
            ASSERT_LE(nearest, 0.01f) << "point " << i;
        }
    }
}

}  // namespace
}  // namespace hexpeg
