// Scene values: read by component and field; bad values are one clear error, never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "scenes/SceneValues.h"

namespace hexpeg {
namespace {

using platform::Color;

TEST(SceneValuesTest, ReadsFieldsAndKeepsDefaultsForMissingOnes) {
    platform::Log::SetEcho(false);
    const SceneValues v = SceneValues::FromText(
        R"({"Canon": {"shootForce": 9.5, "maxAngle": 150, "on": true, "line": "#FF8000CC"}})",
        "main.json");
    EXPECT_TRUE(v.error().empty());
    EXPECT_FLOAT_EQ(v.Float("Canon", "shootForce", 1), 9.5f);
    EXPECT_EQ(v.Int("Canon", "maxAngle", 0), 150);
    EXPECT_TRUE(v.Bool("Canon", "on", false));
    EXPECT_EQ(v.Colour("Canon", "line", Color::White()), Color::FromHex(0xFF8000, 0xCC / 255.0f));
    EXPECT_EQ(v.Int("Canon", "missing", 7), 7);
    EXPECT_EQ(v.Int("Nobody", "maxAngle", 3), 3);
}

// A values file that is a device or a FIFO is never read (it would not end, or block).
TEST(SceneValuesTest, AValuesFileThatIsNotAFileIsOneErrorUnread) {
    platform::Log::SetEcho(false);
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("hexpeg-values-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "values");
    fs::create_symlink("/dev/null", dir / "values" / "null.json");
    const char* was = std::getenv("HEXPEG_CONTENT_DIR");
    const std::string before = was ? was : "";
    ::setenv("HEXPEG_CONTENT_DIR", dir.c_str(), 1);
    const SceneValues v("null");
    if (was)
        ::setenv("HEXPEG_CONTENT_DIR", before.c_str(), 1);
    else
        ::unsetenv("HEXPEG_CONTENT_DIR");
    EXPECT_EQ(v.error(),
              (dir / "values" / "null.json").string() + ": cannot be read (is not a regular file)");
    fs::remove_all(dir);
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
        platform::LogCapture log;
        const SceneValues v = SceneValues::FromText(c.text, "main.json");
        v.Int("Canon", "maxAngle", 90);
        v.Colour("Canon", "line", Color::White());
        EXPECT_EQ(v.error(), c.error) << c.text;
        EXPECT_EQ(log.Texts(platform::LogLevel::Error), (std::vector<std::string>{c.error}));
    }
}

TEST(SceneValuesTest, EveryValueTheGameReadsHasARangeCheckedAtLoad) {
    platform::Log::SetEcho(false);
    const struct {
        const char* text;
        const char* error;  // empty: accepted
    } cases[] = {
        {R"({"GameManager": {"ballAmount": 100000}})",
         "main.json: GameManager.ballAmount must be from 1 to 50 (is 100000)"},
        {R"({"GameManager": {"ballAmount": 0}})",
         "main.json: GameManager.ballAmount must be from 1 to 50 (is 0)"},
        {R"({"GameManager": {"basePegScore": 2000000000}})",
         "main.json: GameManager.basePegScore must be from 1 to 1000 (is 2000000000)"},
        {R"({"GameManager": {"matchTime": -5}})",
         "main.json: GameManager.matchTime must be from 10 to 900 (is -5)"},
        {R"({"GameManager": {"longShotTime": 0.0}})",
         "main.json: GameManager.longShotTime must be from 0.1 to 30 (is 0.0)"},
        {R"({"Ball": {"bounciness": 1.5}})",
         "main.json: Ball.bounciness must be from 0 to 1 (is 1.5)"},
        {R"({"PegManager": {"numberOfOctoPegs": -1}})",
         "main.json: PegManager.numberOfOctoPegs must be from 0 to 100 (is -1)"},
        {R"({"Canon": {"shootForce": 0}})",
         "main.json: Canon.shootForce must be from 1 to 5000 (is 0)"},
        {R"({"ResultsManager": {"autoSubmitTime": 1000}})",
         "main.json: ResultsManager.autoSubmitTime must be from 1 to 120 (is 1000)"},
        {R"({"StatusManager": {"timeUpColor": "red"}})",
         "main.json: StatusManager.timeUpColor must be a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {R"({"GameManager": {"ballAmount": 50, "basePegScore": 1, "matchTime": 900}})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::LogCapture log;
        const SceneValues v = SceneValues::FromText(c.text, "main.json");
        EXPECT_EQ(v.error(), c.error) << "found at load, before any lookup";
        EXPECT_EQ(log.Texts(platform::LogLevel::Error).size(), *c.error ? 1u : 0u);
    }
    // The value out of range never reaches the game.
    const SceneValues v = SceneValues::FromText(R"({"GameManager": {"ballAmount": 100000}})", "m");
    EXPECT_EQ(v.Int("GameManager", "ballAmount", 7), 7);
}

TEST(SceneValuesTest, TheShippedValuesAreAllInRange) {
    platform::LogCapture log;
    const SceneValues v("main");
    EXPECT_EQ(v.error(), "");
}

}  // namespace
}  // namespace hexpeg
