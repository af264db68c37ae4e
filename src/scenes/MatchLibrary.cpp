#include "scenes/MatchLibrary.h"

#include <cstdint>
#include <string>
#include <utility>

#include "board/PegKinds.h"
#include "platform/core/Entity.h"
#include "platform/render/SpriteRenderer.h"

namespace hexpeg {

using namespace platform;

namespace {

constexpr float kTwoPi = 2.0f * Mathf::PI;
constexpr int kFigureSortingOrder = 11;  // above its peg

// A figure that sits on a peg: one sprite.
PrefabRef FigureTemplate(const std::string& name, SpritePtr sprite) {
    return std::make_shared<Prefab>(name, [sprite = std::move(sprite)](Entity& root) {
        SpriteRenderer& r = root.AddComponent<SpriteRenderer>();
        r.SetSprite(sprite);
        r.sortingOrder = kFigureSortingOrder;
    });
}

PegKindArt KindArt(const PegKindDescription& d, const SpriteLookup& sprite) {
    PegKindArt art;
    if (d.conversion == PegConversion::Body)
        for (const char* body : d.bodySprites)
            art.bodies.push_back(sprite(body));
    if (d.figureSprite) art.figure = FigureTemplate(d.figureName, sprite(d.figureSprite));
    if (d.litFigureSprite) art.litFigure = sprite(d.litFigureSprite);
    return art;
}

ColorSchemeScriptable Scheme(uint32_t light, uint32_t dark, uint32_t base, uint32_t waterLine,
                             uint32_t waterGradient, uint32_t hex) {
    return {Color::FromHex(light),     Color::FromHex(dark),          Color::FromHex(base),
            Color::FromHex(waterLine), Color::FromHex(waterGradient), Color::FromHex(hex)};
}

}  // namespace

std::vector<ColorSchemeScriptable> MatchColorSchemes() {
    // The scenery art is white and grey, so these colours are all it shows. The hex tint and
    // the water line stay well lighter than the base so the lit tiles read over it.
    return {
        // Deep blue night.
        Scheme(0x3C64C8, 0x0A1640, 0x142A6B, 0x7FD4FF, 0x2E6BD6, 0x8FC4FF),
        // Teal lagoon.
        Scheme(0x3FC1BE, 0x064850, 0x0B6E78, 0xA8FFF0, 0x19A3A0, 0x9EF5E6),
        // Sunset: purple sky, orange light.
        Scheme(0xFF8A4C, 0x2A0F45, 0x4A1F6E, 0xFFC07A, 0xE2587A, 0xFFB36B),
        // Fresh mint.
        Scheme(0x7FE3B8, 0x0F5A44, 0x1F8A6A, 0xD8FFEE, 0x3CC793, 0xC2FFE3),
    };
}

void FillMatchLibrary(Library& library) {
    // Keys at the quarters with the sine's own slopes: within 0.02 of a sine everywhere, and
    // the end slopes match so the endless motion loops without a kink.
    library.sineCurve = AnimationCurve({{0.0f, 0.0f, kTwoPi, kTwoPi},
                                        {0.25f, 1.0f, 0.0f, 0.0f},
                                        {0.5f, 0.0f, -kTwoPi, -kTwoPi},
                                        {0.75f, -1.0f, 0.0f, 0.0f},
                                        {1.0f, 0.0f, kTwoPi, kTwoPi}});
    library.halfSineCurve = AnimationCurve({{0.0f, 0.0f, Mathf::PI, Mathf::PI},
                                            {0.5f, 1.0f, 0.0f, 0.0f},
                                            {1.0f, 0.0f, -Mathf::PI, -Mathf::PI}});
    library.pegComboLowColor = Color::FromHex(0xFFFFFF);
    library.pegComboHighColor = Color::FromHex(0xFFD23F);
    library.longShotFeedbackColor = Color::FromHex(0x5CF2FF);
    library.powerUpFeedbackColor = Color::FromHex(0xFFE14D);
    library.vontraComboFeedbackColor = Color::FromHex(0xFF7AD9);
    library.colorSchemes = MatchColorSchemes();
}

void FillMatchLibraryArt(Library& library, const SpriteLookup& sprite, MatchTemplates templates) {
    library.normalCanonSprite = sprite("cannon");
    library.specialCanonSprite = sprite("cannon_special");
    // Lit levels 1 to 5; the unlit look belongs to the tile template.
    library.hexSprites.clear();
    for (int level = 1; level <= 5; ++level)
        library.hexSprites.push_back(sprite("hex_" + std::to_string(level)));
    library.pegKindArt.clear();
    for (const PegKindDescription& d : PegKinds())
        library.pegKindArt.push_back(KindArt(d, sprite));
    library.octoColliderTemplate = std::move(templates.octoColliderTemplate);
    library.octoSplashTemplate = std::move(templates.octoSplashTemplate);
    library.levelPatternsObjects = std::move(templates.levelPatternsObjects);
}

}  // namespace hexpeg
