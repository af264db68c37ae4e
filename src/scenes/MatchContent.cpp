#include "scenes/MatchContent.h"

#include <memory>

#include "board/PegPoints.h"
#include "match/GameManager.h"
#include "platform/core/Entity.h"
#include "platform/render/WorldText.h"
#include "scenes/SceneValues.h"

namespace hexpeg {

using namespace platform;

PrefabRef PegPointsTemplate() {
    static const PrefabRef prefab = std::make_shared<Prefab>("PegPoints", [](Entity& root) {
        // The label grows with the combo from the root's scale; the text sits a little smaller
        // on a child so that a long combo's labels crowd the board less.
        Entity& face = root.scene().CreateEntity("Text", &root);
        face.transform().SetLocalScale({0.8f, 0.8f, 1.0f});
        WorldText& text = face.AddComponent<WorldText>();
        // The "+" at this size, the number at the label's own <size=4>.
        text.fontSize = 2.6f;
        text.bold = true;
        text.outlineWidth = 0.03f;
        text.outlineColor = Color::FromHex(0x0B1438, 0.85f);
        text.shadowOffset = {0.0f, -0.025f};
        text.sortingOrder = 80;  // over the pegs and the ball, under the shot feedback
        PegPoints& label = root.AddComponent<PegPoints>();
        label.trans = Ref<Transform>(root.transform());
        label.pointsText = Ref<WorldText>(text);
    });
    return prefab;
}

void BuildMatchController(Scene&, GameManager& game, const SceneValues& values) {
    game.pegPointsUITemplate = PegPointsTemplate();
    game.basePegScore = values.Int("GameManager", "basePegScore");
    game.longShotBonus = values.Int("GameManager", "longShotBonus");
    game.longShotTime = values.Float("GameManager", "longShotTime");
}

}  // namespace hexpeg
