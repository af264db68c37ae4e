// A small match scene for the board tests: library, listening managers, a cannon and sections.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardLoader.h"
#include "board/LevelPattern.h"
#include "board/Peg.h"
#include "board/PegManager.h"
#include "match/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Entity.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tournament/TestTournamentBackend.h"
#include "platform/tournament/TournamentPlatform.h"
#include "presentation/AudioManager.h"
#include "presentation/Library.h"
#include "scenes/MatchLibrary.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "support/TestApp.h"

namespace hexpeg::test {

using Calls = std::vector<std::string>;

// Named sprites, one per name, so a test reads which art a renderer shows.
inline platform::SpritePtr NamedSprite(const std::string& name) {
    // Lives for the whole process, so equal names give the same sprite across scenes and tests.
    static std::map<std::string, platform::SpritePtr> cache;
    // operator[] inserts a null pointer for a new name, and the reference lets the next line fill
    // that slot in place.
    platform::SpritePtr& s = cache[name];
    if (!s) s = platform::Sprite::FromImage(name, platform::PixelImage(2, 2));
    return s;
}
// Gives an empty string both for a null renderer and for one without a sprite, so callers can
// compare names without checking first.
inline std::string SpriteName(const platform::SpriteRenderer* r) {
    return r && r->sprite() ? r->sprite()->name() : "";
}

// The overrides record instead of calling the base class. Float arguments go through
// std::to_string, which prints six decimals, so 0.5 is logged as "0.500000". `calls` must be set
// before the first sound.
struct ListeningAudio : AudioManager {
    Calls* calls = nullptr;
    void PlayMetalHit(float v) override { calls->push_back("MetalHit " + std::to_string(v)); }
    void PlayLitPegHit() override { calls->push_back("LitPegHit"); }
    void PlayBubbleHit() override { calls->push_back("BubbleHit"); }
    void PlaySquish() override { calls->push_back("Squish"); }
    void PlayHexLit(float s) override { calls->push_back("HexLit " + std::to_string(s)); }
};
struct ListeningGame : GameManager {
    Calls* calls = nullptr;
    void AwardPowerUp(platform::Vec3) override { calls->push_back("AwardPowerUp"); }
    void IncreasePegCombo(platform::Vec3) override { calls->push_back("IncreasePegCombo"); }
};

// A template of one sprite, optionally on an inactive root.
inline platform::PrefabRef FigureTemplate(const std::string& name, bool inactive = false) {
    // The lambda captures `name` and `inactive` by value because the prefab keeps it after this
    // function's arguments are gone.
    return std::make_shared<platform::Prefab>(name, [name, inactive](platform::Entity& root) {
        root.AddComponent<platform::SpriteRenderer>().SetSprite(NamedSprite(name));
        if (inactive) root.SetActive(false);
    });
}

// A section of `bubble` round pegs, then `metal` metal ones, in a row.
inline BoardSection Section(const std::string& name, int size, int bubble, int metal = 0) {
    BoardSection s;
    s.name = name;
    s.patternSize = size;
    for (int i = 0; i < bubble + metal; ++i) {
        BoardPegData p;
        p.material = i < bubble ? PegMaterial::Bubble : PegMaterial::Metal;
        // Twelve pegs to a row, 0.5 apart, with x running from -3.0 to 2.5. Peg 13, for example,
        // falls in column 1 of row 1, at x = -2.5 and y = -1.0.
        p.x = -3.0f + 0.5f * static_cast<float>(i % 12);
        p.y = -0.5f - 0.5f * static_cast<float>(i / 12);
        s.pegs.push_back(p);
    }
    return s;
}

// Builds a scene with the library, recording game and audio managers and a cannon, all ready after
// construction. The board, lone pegs and ball are made only when a test asks, so `board` and
// `ball` stay null until Board and BallContact have run. The recording managers append to the one
// `calls` list, which tests may clear between steps. The raw pointers refer to objects owned by
// the scene.
class BoardScene {
public:
    explicit BoardScene(uint64_t seed = 1) {
        // The backend and the seed are set before any entity exists, so whatever draws from the
        // run seed later starts from the same value for the same `seed` argument.
        platform::TournamentPlatform::SetBackend(
            std::make_shared<platform::TestTournamentBackend>());
        platform::TournamentPlatform::SetRunSeed(seed);

        platform::Entity& libraryEntity = scene.CreateEntity("Library");
        library = &libraryEntity.AddComponent<Library>();
        library->pegComboLowColor = {1.0f, 1.0f, 1.0f, 1.0f};
        library->pegComboHighColor = {1.0f, 0.5f, 0.0f, 1.0f};
        // Every kind's art as the match scene puts it in, by name.
        MatchTemplates templates;
        // The root is left inactive after it has been given its tag and trigger, so an instance
        // has to be activated before its collider can take part.
        templates.octoColliderTemplate =
            std::make_shared<platform::Prefab>("OctoCollider", [](platform::Entity& root) {
                root.SetTag("Splash");
                root.AddComponent<platform::CircleCollider2D>().SetIsTrigger(true);
                root.SetActive(false);
            });
        templates.octoSplashTemplate = FigureTemplate("octo_splash");
        // NamedSprite is passed as the art lookup, so a renderer's sprite name tells a test which
        // art was chosen.
        FillMatchLibraryArt(*library, NamedSprite, std::move(templates));

        platform::Entity& gameEntity = scene.CreateEntity("GameManager");
        game = &gameEntity.AddComponent<ListeningGame>();
        game->calls = &calls;
        platform::Entity& audioEntity = scene.CreateEntity("Audio");
        audio = &audioEntity.AddComponent<ListeningAudio>();
        audio->calls = &calls;
        canon = &scene.CreateEntity("Canon").AddComponent<Canon>();
    }

    // The board from `sections`: PegManager's entity is made inactive, filled, then activated,
    // so its Awake draws the sections as the match scene's would.
    PegManager& Board(const std::vector<BoardSection>& sections, PegKindCounts counts = {}) {
        // Removes templates from an earlier call, leaving only the given sections to draw from.
        library->levelPatternsObjects.clear();
        for (const BoardSection& s : sections)
            library->levelPatternsObjects.push_back(BoardLoader::MakeTemplate(s, NamedSprite));
        platform::Entity& root = scene.CreateEntity("PegManager");
        root.SetActive(false);
        board = &root.AddComponent<PegManager>();
        const float ys[] = {kTopContainerY, kMiddleContainerY, kBottomContainerY};
        // Runs parallel to `ys`: index 0 is the top container, 1 the middle and 2 the bottom. The
        // loop fills the board's references through these pointers while its root is still
        // inactive.
        platform::Ref<platform::Transform>* slots[] = {&board->topPatternContainer,
                                                       &board->middlePatternContainer,
                                                       &board->bottomPatternContainer};
        for (int i = 0; i < 3; ++i) {
            platform::Entity& c = scene.CreateEntity("Container" + std::to_string(i), &root);
            c.transform().SetLocalPosition({0.0f, ys[i], 0.0f});
            *slots[i] = &c.transform();
        }
        board->counts = counts;
        root.SetActive(true);
        t.Frames(1);  // Start collects the pegs
        return *board;
    }

    // One lone peg from a one-peg section, standing (scale as laid out).
    Peg& LonePeg(PegShape shape = PegShape::Round, PegMaterial material = PegMaterial::Bubble) {
        // Asks for zero pegs to get an empty section of size 3, then adds the one peg with its
        // default position, so pegs.front() below is the only peg.
        BoardSection s = Section("lone", 3, 0);
        BoardPegData p;
        p.shape = shape;
        p.material = material;
        s.pegs.push_back(p);
        // The holder is created once and parents every lone peg of the scene.
        if (!pegHolder) pegHolder = &scene.CreateEntity("Pegs");
        platform::Entity& e = platform::Instantiate(BoardLoader::MakeTemplate(s, NamedSprite),
                                                    &pegHolder->transform());
        Peg& peg = *e.GetComponent<LevelPattern>()->pegs.front();
        lonePegs.push_back(&peg);
        return peg;
    }

    // The ball, as a peg's contact handler sees it.
    platform::Collision2D BallContact(const char* tag = "Ball") {
        // The ball is created on first use and then reused. A later call with another tag retags
        // that same entity, which also changes what an earlier returned contact refers to.
        if (!ball) {
            ball = &scene.CreateEntity("Ball");
            ballComponent = &ball->AddComponent<Ball>();
        }
        ball->SetTag(tag);
        // Only the entity is filled in; the other contact fields keep their defaults.
        platform::Collision2D c;
        c.entity = ball;
        return c;
    }

    // Converts at 60 frames per second, rounding to the nearest frame: 0.37 s is 22.2 frames and
    // runs 22. Adding 0.5 also keeps a product just under a whole number from losing a frame in
    // the cast.
    void Seconds(double s) { t.Frames(static_cast<uint64_t>(s * 60.0 + 0.5)); }

    // Declared before `scene`, so the app is constructed before the scene is created; members
    // initialise in declaration order.
    TestApp t;
    platform::Scene& scene = platform::SceneManager::CreateScene("Main");
    Calls calls;
    Library* library = nullptr;
    ListeningGame* game = nullptr;
    ListeningAudio* audio = nullptr;
    Canon* canon = nullptr;
    PegManager* board = nullptr;
    platform::Entity* ball = nullptr;
    Ball* ballComponent = nullptr;
    platform::Entity* pegHolder = nullptr;
    std::vector<Peg*> lonePegs;
};

}  // namespace hexpeg::test
