// Scene values: read by component and field; bad values are one clear error, never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "scenes/SceneValues.h"

namespace hexpeg {
namespace {

using platform::Color;

// The shipped values with one field replaced, or removed when `value` is null.
std::string ShippedWith(const char* component, const char* field, const nlohmann::json& value) {
    // The file is read afresh on each call, so a case differs from the shipped values in just the
    // one field it names.
    std::ifstream file(SceneValues::ContentDir() + "/values/main.json");
    nlohmann::json doc = nlohmann::json::parse(file);
    // Null removes the field, so the result tests a missing field, not one that holds a JSON null.
    // Assignment also adds a field that was not there, which is how a case brings in an unknown
    // one.
    if (value.is_null())
        doc[component].erase(field);
    else
        doc[component][field] = value;
    return doc.dump();
}

TEST(SceneValuesTest, ReadsFieldsAndAsksOnlyForKnownOnes) {
    // Errors provoked on purpose are not echoed into the test output.
    platform::Log::SetEcho(false);
    const SceneValues v =
        SceneValues::FromText(ShippedWith("Canon", "originalLineColor", "#FF8000CC"), "main.json");
    EXPECT_TRUE(v.error().empty());
    EXPECT_FLOAT_EQ(v.Float("Canon", "shootForce"), 350.0f);
    EXPECT_EQ(v.Int("Canon", "maxAngle"), 150);
    EXPECT_FLOAT_EQ(v.Float("Canon", "maxAngle"), 150.0f) << "a whole number reads as a number";
    // The last two digits are the alpha: 0xCC is 204, and 204 / 255 is 0.8.
    EXPECT_EQ(v.Colour("Canon", "originalLineColor"), Color::FromHex(0xFF8000, 0xCC / 255.0f));
    // A lookup the game does not know is a fault of the code, not a quiet default.
    platform::LogCapture log;
    // The lookup answers 0 and records the error even though the object is const and loaded
    // without one. So error() can change after loading, and is worth reading again after lookups.
    EXPECT_EQ(v.Int("Canon", "missing"), 0);
    EXPECT_EQ(v.error(), "main.json: Canon.missing: not a value the game reads");
    EXPECT_EQ(log.Texts(platform::LogLevel::Error).size(), 1u);
}

// A values file that is a device or a FIFO is never read (it would not end, or block).
TEST(SceneValuesTest, AValuesFileThatIsNotAFileIsOneErrorUnread) {
    platform::Log::SetEcho(false);
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const fs::path dir =
        fs::temp_directory_path() / ("hexpeg-values-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since create_symlink fails if
    // the link already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "values");
    // Opened and read, /dev/null would just look empty and give a JSON error. The message expected
    // below shows that the kind of file was checked first, through the link.
    fs::create_symlink("/dev/null", dir / "values" / "null.json");
    const char* was = std::getenv("HEXPEG_CONTENT_DIR");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string before = was ? was : "";
    ::setenv("HEXPEG_CONTENT_DIR", dir.c_str(), 1);
    // The constructor does the loading, so the variable can be put back right after it and before
    // the checks.
    const SceneValues v("null");
    // The pointer, not the copy, decides: it tells a variable that was unset from one that was set
    // but empty, and each is restored as it was.
    if (was)
        ::setenv("HEXPEG_CONTENT_DIR", before.c_str(), 1);
    else
        ::unsetenv("HEXPEG_CONTENT_DIR");
    EXPECT_EQ(v.error(),
              (dir / "values" / "null.json").string() + ": cannot be read (is not a regular file)");
    fs::remove_all(dir);
}

TEST(SceneValuesTest, BadOrMissingValuesAreOneErrorNamingTheFileAndTheField) {
    platform::Log::SetEcho(false);
    using nlohmann::json;
    // Messages are compared whole, so their wording is part of the contract. An object with
    // everything absent reports a single missing field. Limits belong to the range: a ballAmount
    // of 50 is accepted while 0 and 100000 are refused.
    const struct {
        std::string text;
        std::string error;  // empty: accepted
    } cases[] = {
        {"{\"Canon\": ", "main.json: not a JSON object of components"},
        {"{\"Canon\": 3}", "main.json: Canon: not an object of fields"},
        {"{}", "main.json: Camera.backgroundColor: missing"},
        {ShippedWith("Canon", "shootForce", nullptr), "main.json: Canon.shootForce: missing"},
        {ShippedWith("HexManager", "xOffset", nullptr), "main.json: HexManager.xOffset: missing"},
        {ShippedWith("Canon", "maxAngle", 1.5),
         "main.json: Canon.maxAngle: must be a whole number"},
        {ShippedWith("Canon", "maxAngle", "90"),
         "main.json: Canon.maxAngle: must be a whole number"},
        {ShippedWith("Canon", "shootForce", "fast"),
         "main.json: Canon.shootForce: must be a number"},
        {ShippedWith("Canon", "originalLineColor", "#12"),
         "main.json: Canon.originalLineColor: must be a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {ShippedWith("StatusManager", "timeUpColor", "red"),
         "main.json: StatusManager.timeUpColor: must be a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {ShippedWith("GameManager", "ballAmount", 100000),
         "main.json: GameManager.ballAmount: must be from 1 to 50 (is 100000)"},
        {ShippedWith("GameManager", "ballAmount", 0),
         "main.json: GameManager.ballAmount: must be from 1 to 50 (is 0)"},
        {ShippedWith("GameManager", "basePegScore", 2000000000),
         "main.json: GameManager.basePegScore: must be from 1 to 1000 (is 2000000000)"},
        {ShippedWith("GameManager", "matchTime", -5),
         "main.json: GameManager.matchTime: must be from 10 to 900 (is -5)"},
        {ShippedWith("GameManager", "longShotTime", 0.0),
         "main.json: GameManager.longShotTime: must be from 0.1 to 30 (is 0.0)"},
        {ShippedWith("Ball", "bounciness", 1.5),
         "main.json: Ball.bounciness: must be from 0 to 1 (is 1.5)"},
        {ShippedWith("PegManager", "numberOfOctoPegs", -1),
         "main.json: PegManager.numberOfOctoPegs: must be from 0 to 100 (is -1)"},
        {ShippedWith("Canon", "shootForce", 0),
         "main.json: Canon.shootForce: must be from 1 to 5000 (is 0)"},
        {ShippedWith("ResultsManager", "autoSubmitTime", 1000),
         "main.json: ResultsManager.autoSubmitTime: must be from 1 to 120 (is 1000)"},
        {ShippedWith("HexManager", "hexesWidth", 0),
         "main.json: HexManager.hexesWidth: must be from 1 to 64 (is 0)"},
        {ShippedWith("GameManager", "ballAmount", 50), ""},
        {ShippedWith("Canon", "unknownTuning", 3), ""},  // a field the game does not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so that the count below covers this load alone.
        platform::LogCapture log;
        const SceneValues v = SceneValues::FromText(c.text, "main.json");
        EXPECT_EQ(v.error(), c.error) << "found at load, before any lookup";
        // One bad file gives exactly one logged error, however many fields are wrong, and an
        // accepted one gives none.
        EXPECT_EQ(log.Texts(platform::LogLevel::Error).size(), c.error.empty() ? 0u : 1u);
        // The value at fault never reaches the game, and the first error stays the one told.
        if (!c.error.empty()) {
            // One fault turns off the whole set: in the case of a bounciness of 1.5 the ballAmount
            // in the text is fine, yet it reads as 0. This lookup must not replace the recorded
            // error either.
            EXPECT_EQ(v.Int("GameManager", "ballAmount"), 0);
            EXPECT_EQ(v.error(), c.error);
        }
    }
}

TEST(SceneValuesTest, AQuietReadKeepsItsErrorUnlogged) {
    // The capture starts before the load, since the error would be logged while the text is being
    // parsed.
    platform::LogCapture log;
    const SceneValues v = SceneValues::FromText("{}", "main.json", /*quiet=*/true);
    EXPECT_EQ(v.error(), "main.json: Camera.backgroundColor: missing");
    EXPECT_TRUE(log.Texts(platform::LogLevel::Error).empty());
}

TEST(SceneValuesTest, TheShippedValuesAreAllInRange) {
    platform::LogCapture log;
    // Loading by name goes through the same checks as the cases above, so a shipped value tuned
    // out of its range fails here with its field named.
    const SceneValues v("main");
    EXPECT_EQ(v.error(), "");
}

}  // namespace
}  // namespace hexpeg
