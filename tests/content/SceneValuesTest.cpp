// Scene values: read by component and field; bad values are one clear error, never a crash.
#include <gtest/gtest.h>

#include "content/SceneValues.h"
#include "platform/core/Log.h"

namespace hexpeg {
namespace {

using platform::Color;

// Parses small JSON texts and checks what the typed getters return and which error is kept. A
// missing component or field quietly gives the caller's default. A value of the wrong type leaves
// an error both on the object and in the log.
TEST(SceneValuesTest, ReadsFieldsAndKeepsDefaultsForMissingOnes) {
    platform::Log::SetEcho(false);
    const SceneValues v = SceneValues::FromText(
        R"({"Canon": {"shootForce": 9.5, "maxAngle": 150, "on": true, "line": "#FF8000CC"}})",
        "main.json");
    EXPECT_TRUE(v.error().empty());
    EXPECT_FLOAT_EQ(v.Float("Canon", "shootForce", 1), 9.5f);
    EXPECT_EQ(v.Int("Canon", "maxAngle", 0), 150);
    EXPECT_TRUE(v.Bool("Canon", "on", false));
    // The last two digits are alpha: CC is 204, and 204 / 255 = 0.8.
    EXPECT_EQ(v.Colour("Canon", "line", Color::White()), Color::FromHex(0xFF8000, 0xCC / 255.0f));
    EXPECT_EQ(v.Int("Canon", "missing", 7), 7);
    EXPECT_EQ(v.Int("Nobody", "maxAngle", 3), 3);
}

TEST(SceneValuesTest, BadValuesNameTheFileAndTheField) {
    platform::Log::SetEcho(false);
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"{\"Canon\": ", "main.json: not a JSON object of components"},
        {"{\"Canon\": 3}", "main.json: Canon is not an object of fields"},
        {"{\"Canon\": {\"maxAngle\": 1.5}}", "main.json: Canon.maxAngle must be a whole number"},
        {"{\"Canon\": {\"maxAngle\": \"90\"}}", "main.json: Canon.maxAngle must be a whole number"},
        {"{\"Canon\": {\"line\": \"#12\"}}",
         "main.json: Canon.line must be a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so one case's error is not counted in the next.
        platform::LogCapture log;
        const SceneValues v = SceneValues::FromText(c.text, "main.json");
        // Both fields are read in every case, yet a single error is expected, even when the whole
        // text is broken. 1.5 is not rounded and a quoted 90 is not converted.
        v.Int("Canon", "maxAngle", 90);
        v.Colour("Canon", "line", Color::White());
        EXPECT_EQ(v.error(), c.error) << c.text;
        EXPECT_EQ(log.Texts(platform::LogLevel::Error), (std::vector<std::string>{c.error}));
    }
}

}  // namespace
}  // namespace hexpeg
