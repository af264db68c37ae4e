#include "content/MainScene.h"

#include "content/GameArt.h"
#include "content/MatchLibrary.h"
#include "hud/ResultsManager.h"
#include "match/GameManager.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "presentation/Library.h"
#include "shooting/InputManager.h"
#include "shooting/TouchArea.h"

namespace hexpeg {

using namespace platform;

namespace {

void BuildMain(Scene& scene) {
    Camera& camera = Camera::CreateMain(scene);

    // First collider of the world: a point query under a finger meets it before any peg or
    // tile built later, so the whole field takes touches.
    Entity& touch = scene.CreateEntity("TouchArea");
    BoxCollider2D& area = touch.AddComponent<BoxCollider2D>();
    area.SetSize({7.5f, 12.0f});
    area.SetIsTrigger(true);
    touch.AddComponent<TouchArea>().mainCam = Ref<Camera>(camera);

    Entity& library = scene.CreateEntity("Library");
    Library& lib = library.AddComponent<Library>();
    FillMatchLibrary(lib);
    FillMatchLibraryArt(lib, [](const std::string& name) { return GameArt::Get(name); }, {});

    scene.CreateEntity("InputManager").AddComponent<InputManager>();
    Entity& results = scene.CreateEntity("Results");
    results.AddComponent<ResultsManager>();
    results.SetActive(false);  // activating it opens the results

    Entity& match = scene.CreateEntity("GameManager");
    GameManager& game = match.AddComponent<GameManager>();
    game.cameraBG = Ref<Camera>(camera);
    game.resultsManager = Ref<ResultsManager>(results.GetComponent<ResultsManager>());
}

}  // namespace

void RegisterMainScene() {
    SceneManager::Register("Main", BuildMain);
}

}  // namespace hexpeg
