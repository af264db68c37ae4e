/*
 * Builds the tile field over several frames and keeps the lit tiles sorted by level. SetupHexes
 * starts a routine that lays the columns and then calls FinishSetup; Hex::ActivateHex later files
 * its tile through AddHexToLitList. The sprites gathered while building are the ones RepaintHexes
 * tints.
 */
#include "board/HexManager.h"

#include <algorithm>

#include "board/Hex.h"
#include "hud/ScoreManager.h"
#include "platform/core/Entity.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/AudioManager.h"

namespace hexpeg {

using namespace platform;

void HexManager::SetupHexes() {
    StartRoutine(GenerateHexesRoutine());
    // A second set-up lays new tiles over the old ones; the old ones are no longer counted.
    for (HexList& list : litHexes)
        list = HexList{};
}

Routine HexManager::GenerateHexesRoutine() {
    const int W = hexesWidth;
    const int H = hexesHeight;
    const float s = hexSize;
    // At least 1, since the fade divides by it.
    const float L = static_cast<float>(std::max(gradientLength, 1));
    for (int i = 1; i <= W; ++i) {
        // Even columns sit lower so the tiles interlock.
        const float d = i % 2 == 0 ? (s / -0.4f) * 0.085f : 0.0f;
        // Without a template the columns stay empty, but the routine still runs through and calls
        // FinishSetup.
        for (int j = 1; j <= H && hexTemplate; ++j) {
            Entity& tile = Instantiate(hexTemplate, &transform());
            // At size 1 the columns are 1 / 2.3 / 1.15 ≈ 0.378 apart and the rows 1 / 2.3 ≈ 0.435;
            // even columns drop 0.2125, about half a row.
            const float x = xOffset + static_cast<float>(i) * (s / 2.3f / 1.15f);
            const float y = yOffset - static_cast<float>(j) * (s / 2.3f) + d;
            tile.transform().SetLocalPosition({x, y, 0.0f});
            tile.transform().SetLocalScale({s, s, 0.0f});
            SpriteRenderer* sprite = nullptr;
            if (Hex* hex = tile.GetComponent<Hex>()) sprite = hex->spriteRenderer.get();
            if (!sprite) sprite = tile.GetComponentInChildren<SpriteRenderer>(true);
            if (!sprite) continue;
            const float a = sprite->color().a;
            const float fj = static_cast<float>(j);
            float alpha = a;
            // With 20 rows, a fade of 4 and a template alpha of a, rows 1 to 3 get a/4, a/2 and
            // 3a/4, and rows 17 to 20 get 3a/4, a/2, a/4 and 0.
            if (fj < L)
                alpha = a * fj / L;
            else if (fj > static_cast<float>(H) - L)
                alpha = a * static_cast<float>(H - j) / L;
            sprite->SetColor({hexColor.r, hexColor.g, hexColor.b, alpha});
            tileSprites.emplace_back(*sprite);
        }
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayHexLit(2.0f);
        co_await endOfFrame;
    }
    // Brings the score display to its first value.
    if (ScoreManager* score = ScoreManager::Instance()) score->AddScore(0, ScoreType::Hex);
    if (Callback finish = FinishSetup) finish();
}

void HexManager::AddHexToLitList(int hexPoints, Hex& hexToAdd) {
    if (hexPoints < 1 || hexPoints > kMaxHexLevel) return;
    // Removed from every list first, so a tile that rises from level 2 to 3 is not counted at
    // both. References to destroyed tiles are dropped on the way.
    for (HexList& list : litHexes)
        std::erase_if(list, [&](const Ref<Hex>& h) { return h.get() == &hexToAdd || !h; });
    litHexes[static_cast<size_t>(hexPoints - 1)].push_back(Ref<Hex>(hexToAdd));
}

void HexManager::ResetLitHexes() {
    for (HexList& list : litHexes)
        list.clear();
}

void HexManager::RepaintHexes() {
    for (const Ref<SpriteRenderer>& sprite : tileSprites)
        if (sprite) sprite->SetColor(hexColor.WithAlpha(sprite->color().a));
}

}  // namespace hexpeg
