// The match library's values: easing curves, colour schemes, and the art it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/art/GeneratedArt.h"
#include "board/PegKinds.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "presentation/Library.h"
#include "scenes/MatchLibrary.h"
#include "support/TestApp.h"

namespace hexpeg {
namespace {

using namespace platform;

// Relative luminance, from 0 for black to 1 for white. Each sRGB channel is made linear before the
// weighted sum, because the stored values are not proportional to light. Alpha plays no part,
// which suits colours tested to be opaque.
float Luminance(Color c) {
    auto linear = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// Contrast ratio of two colours, whichever comes first: 1 for equal ones, and 1.05 / 0.05 = 21 for
// black and white. The added 0.05 also keeps the divisor above zero.
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class MatchLibraryTest : public ::testing::Test {
protected:
    test::TestApp t;
    // The scene owns the component and this is a reference into it. The app above has to be
    // constructed first and outlive it.
    Library& library = SceneManager::CreateScene("Main").CreateEntity("L").AddComponent<Library>();
};

TEST_F(MatchLibraryTest, CurvesFollowAFullAndAHalfSineWithoutOvershoot) {
    FillMatchLibrary(library);
    for (int i = 0; i <= 100; ++i) {
        const float x = i / 100.0f;
        SCOPED_TRACE(x);
        // At x = 0.25 the full sine is at its peak of 1 while the half sine has reached about
        // 0.71, so swapped curves would fail.
        EXPECT_NEAR(library.sineCurve.Evaluate(x), std::sin(2.0f * Mathf::PI * x), 0.02f);
        EXPECT_NEAR(library.halfSineCurve.Evaluate(x), std::sin(Mathf::PI * x), 0.02f);
        // The curves may stray by 0.02 from a true sine but not beyond 1. The check above alone
        // would let a peak of 1.015 through.
        EXPECT_LE(std::abs(library.sineCurve.Evaluate(x)), 1.0f + 1e-6f);
        EXPECT_LE(library.halfSineCurve.Evaluate(x), 1.0f + 1e-6f);
    }
}

TEST_F(MatchLibraryTest, SchemesAreDistinctOpaqueAndKeepTilesAndWaterLinesReadable) {
    FillMatchLibrary(library);
    const auto& schemes = library.colorSchemes;
    ASSERT_GE(schemes.size(), 4u);
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        SCOPED_TRACE(i);
        const ColorSchemeScriptable& s = schemes[i];
        for (Color c : {s.lightColor, s.darkColor, s.baseColor, s.waterLineColor,
                        s.waterGradientColor, s.hexColor})
            EXPECT_EQ(c.a, 1.0f);
        // Tiles and water lines are both drawn against the base colour, so each needs its own
        // ratio of at least 3 to it.
        EXPECT_GE(Contrast(s.hexColor, s.baseColor), 3.0f);
        EXPECT_GE(Contrast(s.waterLineColor, s.baseColor), 3.0f);
        EXPECT_GT(Luminance(s.lightColor), Luminance(s.darkColor));
        // Compares each scheme with the ones before it, which meets every pair once.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(schemes[j].baseColor, s.baseColor);
    }
}

TEST_F(MatchLibraryTest, EverySpriteComesFromTheGeneratedArtUnderItsOwnName) {
    const auto& names = GeneratedArt::Names();
    std::vector<std::string> asked;
    // The loader notes each name it is asked for and answers null for one the generated art lacks.
    // A wrong name thus shows up twice: in the list and as an empty field.
    FillMatchLibraryArt(library,
                        [&](const std::string& name) -> SpritePtr {
                            asked.push_back(name);
                            if (std::find(names.begin(), names.end(), name) == names.end())
                                return nullptr;
                            return Sprite::Create(name, nullptr);
                        },
                        {});

    for (const std::string& name : asked)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    const std::pair<const SpritePtr*, const char*> expected[] = {
        {&library.normalCanonSprite, "cannon"},
        {&library.specialCanonSprite, "cannon_special"},
    };
    for (const auto& [field, name] : expected) {
        ASSERT_TRUE(*field) << name;
        EXPECT_EQ((*field)->name(), name);
    }
    // Every kind's art, as its description names it: a mistyped name fails here.
    ASSERT_EQ(library.pegKindArt.size(), PegKinds().size());
    for (const PegKindDescription& d : PegKinds()) {
        SCOPED_TRACE(d.key);
        // The art is indexed by the kind's enum value, which the size check above keeps within the
        // vector as long as the kinds are numbered from 0 without gaps.
        const PegKindArt& art = library.pegKindArt[static_cast<std::size_t>(d.kind)];
        const bool body = d.conversion == PegConversion::Body;
        // Only kinds that convert by their body have body sprites, one per shape. For the others
        // the list must be empty, and the loop below does nothing.
        ASSERT_EQ(art.bodies.size(), body ? std::size_t{kPegShapeCount} : 0u);
        for (std::size_t shape = 0; shape < art.bodies.size(); ++shape) {
            ASSERT_TRUE(art.bodies[shape]) << d.bodySprites[shape];
            EXPECT_EQ(art.bodies[shape]->name(), d.bodySprites[shape]);
        }
        EXPECT_EQ(art.figure != nullptr, d.figureSprite != nullptr);
        if (d.litFigureSprite) {
            ASSERT_TRUE(art.litFigure) << d.litFigureSprite;
            EXPECT_EQ(art.litFigure->name(), d.litFigureSprite);
        }
    }
    ASSERT_EQ(library.hexSprites.size(), 5u);
    // Levels count from 1 and the vector from 0: level 3 is at index 2 and named hex_3.
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(library.hexSprites[level - 1]->name(), "hex_" + std::to_string(level));
}

}  // namespace
}  // namespace hexpeg
