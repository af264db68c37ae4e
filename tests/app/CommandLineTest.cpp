// The command line: every option, and one clear message for each kind of bad input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"

namespace hexpeg {
namespace {

// Checks the two steps a command line goes through. ParseCommandLine turns the arguments into an
// optional result and fills an error message when it refuses; CheckFilesApart then takes a parsed
// result and refuses it when two options lead to one file. The first two tests need only the
// parser, while the third runs both steps over real files and links in a temporary folder.
// Messages are compared whole, so a change to their wording has to be made here as well.
TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    // --autoplay and --replay cannot join this list: --replay takes no --seed, and --autoplay
    // takes no --frames and no --scene Gallery. They are parsed on their own further down.
    const auto cl = ParseCommandLine({"--headless",
                                      "--seed",
                                      "18446744073709551615",
                                      "--matches",
                                      "3",
                                      "--settings",
                                      "s.json",
                                      "--db",
                                      "t.db",
                                      "--screenshots",
                                      "shots",
                                      "--every",
                                      "0.5",
                                      "--record",
                                      "r.json",
                                      "--scene",
                                      "Gallery",
                                      "--frames",
                                      "10",
                                      "--window",
                                      "1080x2340",
                                      "--variable-frames"},
                                     error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value. Reading the number
    // through a signed integer or a double would lose it.
    EXPECT_EQ(*cl->seed, 18446744073709551615ull);
    EXPECT_EQ(cl->matches, 3);
    EXPECT_EQ(cl->settingsPath, "s.json");
    EXPECT_EQ(cl->dbPath, "t.db");
    EXPECT_EQ(cl->screenshotDir, "shots");
    EXPECT_DOUBLE_EQ(cl->screenshotEvery, 0.5);
    EXPECT_EQ(cl->recordPath, "r.json");
    EXPECT_EQ(cl->scene, "Gallery");
    EXPECT_EQ(cl->frames, 10u);
    // The size is split at the x with the width first, so 1080x2340 must not come out as 2340
    // wide.
    EXPECT_EQ(cl->windowWidth, 1080);
    EXPECT_EQ(cl->windowHeight, 2340);
    EXPECT_TRUE(cl->variableFrames);

    // --scene is accepted beside --autoplay when it names Home; the table of bad input holds the
    // scenes that are refused.
    const auto autoplay = ParseCommandLine(
        {"--autoplay", "--scene", "Home", "--matches", "2", "--bot-seed", "12"}, error);
    ASSERT_TRUE(autoplay) << error;
    EXPECT_TRUE(autoplay->autoplay);
    EXPECT_EQ(autoplay->botSeed, 12u);
    // Without --bot-seed the field stays empty even though --seed was given. The parser does not
    // copy the seed, so later code can tell "not given" from a number.
    EXPECT_FALSE(cl->botSeed);
    // --headless may go with a replay, unlike --seed, --window, --settings and the other options
    // refused beside it below.
    const auto replay = ParseCommandLine({"--replay", "r.json", "--watch", "--headless"}, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->replayPath, "r.json");
    EXPECT_TRUE(replay->watch);
}

// Each row pairs arguments with the exact message expected. 18446744073709551616 is one past the
// largest seed, and 10x10 lies below the 64x64 minimum. "nan" needs a row because it compares
// false with every number, so a test for "0 or less" alone would let it through. After --seed,
// "-1" is still read as the value and quoted back, whereas --headless after --settings counts as
// the next option and leaves the value missing. One row puts --window before --replay, so the
// conflict must be found in either order.
TEST(CommandLine, BadInputIsOneClearMessage) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--seed"}, "option --seed needs a value"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed takes a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--autoplay", "--bot-seed", "x"},
         "--bot-seed takes a whole number from 0 to 18446744073709551615, not 'x'"},
        {{"--headless", "--bot-seed", "3"},
         "--bot-seed seeds the autoplay bot: give it with --autoplay"},
        {{"--replay", "r.json", "--bot-seed", "3"},
         "--replay re-runs the recorded match as it was played; it takes no --bot-seed"},
        {{"--matches", "0"}, "--matches takes a whole number from 1 to 100000, not '0'"},
        {{"--server", "http://127.0.0.1:1", "--entrant", "e.json", "--name", " Ada"},
         "--name ' Ada' cannot be used: a name may not begin or end with a space"},
        {{"--name", "Ada"}, "--entrant, --tournament and --name go with --server URL"},
        {{"--every", "nan"}, "--every takes a number of seconds above 0, not 'nan'"},
        {{"--settings", "--headless"}, "option --settings needs a value"},
        {{"--settings", ""}, "option --settings needs a non-empty value"},
        {{"--fly"}, "unknown option '--fly' (see --help)"},
        {{"--window", "10x10"},
         "--window takes a size WIDTHxHEIGHT from 64x64 to 16384x16384, not '10x10'"},
        {{"--window", "540by960"},
         "--window takes a size WIDTHxHEIGHT from 64x64 to 16384x16384, not '540by960'"},
        {{"--watch"}, "--watch plays back a replay: give it with --replay FILE"},
        {{"--replay", "r.json", "--autoplay"},
         "--replay re-runs the recorded match as it was played; it takes no --autoplay"},
        // Options a replay would ignore, since it brings its own seed, screen and settings.
        {{"--replay", "r.json", "--seed", "3"},
         "--replay re-runs the recorded match as it was played; it takes no --seed"},
        {{"--window", "600x1000", "--replay", "r.json"},
         "--replay re-runs the recorded match as it was played; it takes no --window"},
        {{"--replay", "r.json", "--variable-frames"},
         "--replay re-runs the recorded match as it was played; it takes no --variable-frames"},
        {{"--replay", "r.json", "--settings", "s.json"},
         "--replay re-runs the recorded match as it was played; it takes no --settings"},
        {{"--replay", "r.json", "--db", "t.db"},
         "--replay re-runs the recorded match as it was played; it takes no --db"},
        // The bot starts at Home and ends with its matches: elsewhere it would wait for ever.
        {{"--autoplay", "--scene", "Main"},
         "--autoplay plays from the home screen through the lobby; it takes no --scene"},
        {{"--headless", "--autoplay", "--scene", "Gallery"},
         "--autoplay plays from the home screen through the lobby; it takes no --scene"},
        {{"--headless", "--autoplay", "--frames", "5"},
         "--autoplay plays whole matches; it takes no --frames"},
    };
    for (const auto& c : cases) {
        // A new string for each row, so a message left by an earlier row cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error));
        EXPECT_EQ(error, c.message);
    }
}

// Two options naming one file: the store replaced by a replay, or read as settings and set
// aside. Paths are compared as the file system resolves them.
TEST(CommandLine, TwoOptionsNamingOneFileAreRefused) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("hexpeg-cli-" + std::to_string(::getpid()));
    // A run that stopped early may have left a folder of this name, and creating a link throws
    // when its path already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    const std::string d = dir.string() + "/";
    // The unnamed stream closes at the end of the statement, so the file exists before the links
    // are made. A hard link needs an existing target.
    std::ofstream(d + "t.db") << "store";
    fs::create_symlink(d + "t.db", d + "link.db");
    // A hard link is a second name for the same file with no path leading from one to the other.
    // Resolving paths as text leaves hard.db and t.db different; only the file's identity shows
    // they are one.
    fs::create_hard_link(d + "t.db", d + "hard.db");
    std::ofstream(d + "old.db") << "store";
    fs::create_symlink(d + "old.db", d + "r-4.json");  // a later match's replay, there already

    // With --record r.json, match 2 writes r-2.json, match 3 writes r-3.json and so on, so each of
    // those names can collide too. --matches 3 reaches r-3.json but not r-4.json, which is why
    // old.db is refused with five matches and accepted with three. Without --autoplay there is no
    // upper limit, so r-12.json is refused. r-02.json and r-x.json are not names the numbering
    // produces, and :memory: given twice does not count as a shared file.
    const struct {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    } cases[] = {
        {{"--record", d + "t.db", "--db", d + "t.db"},
         "--record and --db name one file (" + d + "t.db); each needs its own"},
        {{"--record", d + "sub/../t.db", "--db", d + "t.db"},
         "--record and --db name one file (" + d + "t.db); each needs its own"},
        {{"--record", d + "link.db", "--db", d + "t.db"},
         "--record and --db name one file (" + d + "t.db); each needs its own"},
        {{"--settings", d + "hard.db", "--db", d + "t.db"},
         "--settings and --db name one file (" + d + "hard.db); each needs its own"},
        {{"--settings", d + "s.json", "--record", d + "s.json"},
         "--record and --settings name one file (" + d + "s.json); each needs its own"},
        {{"--autoplay", "--matches", "2", "--record", d + "r.json", "--db", d + "r-2.json"},
         "--record " + d +
             "r.json writes a later match's replay to r-2.json, the file --db "
             "names; each needs its own"},
        {{"--autoplay", "--matches", "3", "--record", d + "r.json", "--settings", d + "r-3.json"},
         "--record " + d +
             "r.json writes a later match's replay to r-3.json, the file "
             "--settings names; each needs its own"},
        // Played by hand, a run has no last match.
        {{"--record", d + "r.json", "--db", d + "r-12.json"},
         "--record " + d +
             "r.json writes a later match's replay to r-12.json, the file --db "
             "names; each needs its own"},
        {{"--autoplay", "--matches", "5", "--record", d + "r.json", "--db", d + "old.db"},
         "--record " + d +
             "r.json writes a later match's replay to r-4.json, the file --db "
             "names; each needs its own"},
        {{"--autoplay", "--matches", "3", "--record", d + "r.json", "--db", d + "old.db"}, ""},
        {{"--autoplay", "--matches", "1", "--record", d + "r.json", "--db", d + "r-2.json"}, ""},
        {{"--record", d + "r.json", "--db", d + "r-02.json", "--settings", d + "r-x.json"}, ""},
        {{"--record", d + "r.json", "--db", d + "t.db", "--settings", d + "s.json"}, ""},
        {{"--settings", ":memory:", "--db", ":memory:"}, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto cl = ParseCommandLine(c.args, error);
        // Every row must parse, the refused ones too, since a shared file is the second step's
        // business. The assertion also guards the dereference of cl below.
        ASSERT_TRUE(cl) << error;
        // CheckFilesApart returns true when the files are apart, so an empty expected message
        // stands for true.
        EXPECT_EQ(CheckFilesApart(*cl, error), c.error.empty()) << c.args[1];
        // For accepted rows this also proves that the check leaves the message empty.
        EXPECT_EQ(error, c.error);
    }
    // Removes the links themselves without following them.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hexpeg
