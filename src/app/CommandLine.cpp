/*
 * Turns the argument list into a CommandLine and refuses combinations that contradict each other,
 * with one message for the first fault found. ParseCommandLine works in two passes: it reads the
 * options in order, checking each value alone, then tests the options against one another.
 * CheckFilesApart is a separate step that takes the parsed result and consults the file system,
 * comparing paths through Resolved, SameFile and IsLaterReplayName. Failures come back through the
 * return value and `error`, and file system errors through error codes.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

#include "platform/tournament/EntrantName.h"

namespace hexpeg {

namespace {
// Succeeds only when the whole text is one number: "12x" stops at the x and fails, as do empty
// text, a leading space or "+", a minus sign for an unsigned type, and a value too large for T.
// `out` may already hold 12 after "12x", so callers must not use it on failure.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}
namespace fs = std::filesystem;

// A path with its folders resolved as the file system sees them (links, "..", the working
// folder); the name itself resolved too when `follow` and it exists.
fs::path Resolved(const std::string& path, bool follow) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal();
    // The weak form resolves the part of the folder that exists and tidies the rest, so a folder
    // not made yet is no error.
    fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
    if (ec) folder = absolute.parent_path().lexically_normal();
    // The name is put back unresolved, so a link is compared under its own name unless `follow`
    // asks for its target.
    fs::path whole = folder / absolute.filename();
    if (follow) {
        const fs::path target = fs::weakly_canonical(whole, ec);
        if (!ec) whole = target;
    }
    return whole;
}

// Equal paths match even when nothing exists there yet; equivalent needs the files to exist, and
// its error counts as "not the same".
bool SameFile(const fs::path& a, const fs::path& b) {
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;  // hard links, two mounts of one folder
}

// Whether `name` is what the recorder names match k's replay, 2 <= k <= last ("r-2.json"
// beside "r.json").
bool IsLaterReplayName(const std::string& name, const fs::path& record, uint64_t last) {
    const std::string stem = record.stem().string() + "-", ext = record.extension().string();
    // With `<=`, at least one character is left between stem and extension, which digits[0] below
    // relies on, and the two cannot overlap in a short name.
    if (name.size() <= stem.size() + ext.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    // For record "r.json" and name "r-12.json" the stem is "r-" and the extension ".json", leaving
    // 9 - 2 - 5 = 2 characters, "12"; with `last` 10 that is no replay of this run.
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - ext.size());
    uint64_t k = 0;
    // "r-02.json" is refused for its leading zero, and a number too large for 64 bits fails to
    // parse.
    return digits[0] != '0' && ParseNumber(digits, k) && k >= 2 && k <= last;
}
}  // namespace

// Nothing ties this text to the parser: a new option needs its line here, its branch in
// ParseCommandLine and, where it clashes with replaying or printing, its place in the refuse lists
// there. Ranges and defaults quoted here must be changed by hand too.
std::string UsageText() {
    return "usage: hexpeg [options]\n"
           "  (no options)              open the 540x960 window and start at the home screen\n"
           "  --headless                no window, no sound device, a virtual 1/60 s clock\n"
           "  --autoplay                a bot plays through the real flow\n"
           "  --seed N                  match k of the run gets seed N and match id k\n"
           "  --bot-seed N              the autoplay bot's aim only (default: the --seed)\n"
           "  --matches K               how many matches the bot plays (default 1)\n"
           "  --frames N                headless: stop after N frames\n"
           "  --window WxH              the window's (or headless frame's) size in pixels\n"
           "  --scene NAME              start in another registered scene (e.g. Gallery)\n"
           "  --settings FILE           the persistent settings file\n"
           "  --db FILE                 the tournament store\n"
           "  --screenshots DIR         write a PNG of the frame every S seconds of game time\n"
           "  --every S                 seconds between screenshots (default 1)\n"
           "  --record FILE             write a replay of each match; match k > 1 gets -k\n"
           "                            before the extension (r.replay, r-2.replay, ...)\n"
           "  --replay FILE             re-run a replay headless and check its summary:\n"
           "                            exit 0 when it matches, 3 when it differs, 2 when\n"
           "                            the file cannot be judged (unreadable, other build);\n"
           "                            the replay brings its own seed, screen and settings\n"
           "  --watch                   with --replay and a display: play it back in the window\n"
           "  --replay-json FILE        print a replay as readable JSON, itself a replay\n"
           "                            that --replay checks\n"
           "  --variable-frames         headless: frame times between 1/120 and 1/20 s\n"
           "  --server URL              play the tournament of a hexpeg-server (http://host:port)\n"
           "                            instead of the embedded platform; its matches bring\n"
           "                            their own board, and --seed seeds only the bot's aim\n"
           "  --entrant FILE            with --server: keeps the entrant's id and token\n"
           "  --tournament ID           with --server: enter this tournament, not the open one\n"
           "  --name NAME               with --server: the name to enter under, kept in the\n"
           "                            entrant file for later entries (default: \"Player\")\n"
           "  --check-worker            serve replay checks on stdin (the game's own check\n"
           "                            workers start it)\n"
           "  --help                    this text\n";
}

// An option given twice keeps its last value. The checks between options wait until all arguments
// are read, so the order on the command line does not matter to them.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    std::vector<std::string> given;  // the options, in order, to name the one at fault
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves `i` past it, so the loop does not
        // read it as an option. A following argument that starts with "--" counts as a missing
        // value: "--record --headless" is an error, not a file named --headless. A single dash
        // passes, so "--seed -1" gets the message about the range.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            if (out.empty()) {
                error = "option " + a + " needs a non-empty value";
                return false;
            }
            return true;
        };
        std::string v;
        // Recorded before the option is recognised; values never get in here, as `value` has
        // stepped over them.
        if (a.rfind("--", 0) == 0) given.push_back(a);
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--watch") {
            cl.watch = true;
        } else if (a == "--check-worker") {
            cl.checkWorker = true;
        } else if (a == "--variable-frames") {
            cl.variableFrames = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--seed") {
            uint64_t seed = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, seed)) {
                error =
                    "--seed takes a whole number from 0 to 18446744073709551615, not '" + v + "'";
                return std::nullopt;
            }
            // Held as an optional, so a given seed of 0 differs from no seed.
            cl.seed = seed;
        } else if (a == "--bot-seed") {
            uint64_t seed = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, seed)) {
                error = "--bot-seed takes a whole number from 0 to 18446744073709551615, not '" +
                        v + "'";
                return std::nullopt;
            }
            cl.botSeed = seed;
        } else if (a == "--matches") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, cl.matches) || cl.matches < 1 || cl.matches > 100000) {
                error = "--matches takes a whole number from 1 to 100000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // 0 is refused because in CommandLine it means that no limit was given.
            if (!ParseNumber(v, cl.frames) || cl.frames < 1) {
                error = "--frames takes a whole number of at least 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--every") {
            if (!value(v)) return std::nullopt;
            // from_chars also reads "nan" and "inf" for a double. A NaN would slip past both
            // comparisons, as each is false for it, hence the isfinite test.
            if (!ParseNumber(v, cl.screenshotEvery) || !std::isfinite(cl.screenshotEvery) ||
                cl.screenshotEvery <= 0.0 || cl.screenshotEvery > 86400.0) {
                error = "--every takes a number of seconds above 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            // "540x960" splits at 3 into "540" and "960". Only the first x splits, so "540x960x2"
            // leaves "960x2", which ParseNumber refuses. The npos test must stay first, as the two
            // substr calls depend on it.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error =
                    "--window takes a size WIDTHxHEIGHT from 64x64 to 16384x16384, not '" + v + "'";
                return std::nullopt;
            }
            cl.windowWidth = w;
            cl.windowHeight = h;
        } else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(cl.settingsPath)) return std::nullopt;
        } else if (a == "--db") {
            if (!value(cl.dbPath)) return std::nullopt;
        } else if (a == "--screenshots") {
            if (!value(cl.screenshotDir)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(cl.recordPath)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(cl.replayPath)) return std::nullopt;
        } else if (a == "--server") {
            if (!value(cl.serverUrl)) return std::nullopt;
            if (cl.serverUrl.rfind("http://", 0) != 0 && cl.serverUrl.rfind("https://", 0) != 0) {
                error =
                    "--server takes a URL starting http:// or https://, not '" + cl.serverUrl + "'";
                return std::nullopt;
            }
            while (cl.serverUrl.size() > 8 && cl.serverUrl.back() == '/')
                cl.serverUrl.pop_back();
        } else if (a == "--entrant") {
            if (!value(cl.entrantPath)) return std::nullopt;
        } else if (a == "--tournament") {
            int64_t id = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, id) || id < 1) {
                error =
                    "--tournament takes a tournament id (a whole number from 1), not '" + v + "'";
                return std::nullopt;
            }
            cl.tournament = id;
        } else if (a == "--name") {
            if (!value(cl.entrantName)) return std::nullopt;
            // An empty answer means the name can be used; otherwise it is the reason shown to the
            // player.
            if (const std::string problem = platform::EntrantNameProblem(cl.entrantName);
                !problem.empty()) {
                error = "--name '" + cl.entrantName + "' cannot be used: " + problem;
                return std::nullopt;
            }
        } else if (a == "--replay-json") {
            if (!value(cl.replayJsonPath)) return std::nullopt;
        } else {
            // A stray value with no option before it ends up here as well.
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    if (!cl.serverUrl.empty() && cl.entrantPath.empty()) {
        error = "--server needs --entrant FILE to keep the entrant's id and token in";
        return std::nullopt;
    }
    // `tournament` is an optional and the paths are empty unless given, so these tests tell
    // whether the options were used.
    if (cl.serverUrl.empty() && (!cl.entrantPath.empty() || cl.tournament ||
                                 std::find(given.begin(), given.end(), "--name") != given.end())) {
        error = "--entrant, --tournament and --name go with --server URL";
        return std::nullopt;
    }
    if (!cl.serverUrl.empty() && !cl.dbPath.empty()) {
        error = "--server keeps the scores on the server; it takes no --db";
        return std::nullopt;
    }
    // `given` holds --check-worker itself, so a second entry means something else came with it.
    // Options that take a value are counted once.
    if (cl.checkWorker && given.size() > 1) {
        error = "--check-worker takes no other option";
        return std::nullopt;
    }
    if (cl.watch && cl.replayPath.empty()) {
        error = "--watch plays back a replay: give it with --replay FILE";
        return std::nullopt;
    }
    // Returns true, with `error` set, for the first given option that is in `options`. Names are
    // searched with a space on each side, so "--replay" does not match inside "--replay-json"; a
    // list must therefore begin and end with a space, and so must each line of it join the next
    // with one.
    auto refuse = [&](const char* options, const std::string& why) {
        for (const std::string& a : given)
            if (std::string_view(options).find(" " + a + " ") != std::string_view::npos) {
                error = why + "; it takes no " + a;
                return true;
            }
        return false;
    };
    // The replay brings its own seed, screen, frame times and settings, and writes nothing.
    if (!cl.replayPath.empty() &&
        refuse(" --autoplay --record --seed --bot-seed --matches --frames --window --scene "
               "--settings --db --screenshots --every --variable-frames --server --entrant "
               "--tournament --name ",
               "--replay re-runs the recorded match as it was played"))
        return std::nullopt;
    // This is also where --replay together with --replay-json is refused, since the list above
    // does not name --replay-json.
    if (!cl.replayJsonPath.empty() &&
        refuse(" --autoplay --record --replay --watch --seed --matches --frames --window "
               "--scene --settings --db --screenshots --every --variable-frames ",
               "--replay-json only prints the replay"))
        return std::nullopt;
    // The bot walks from Home through the lobby, and ends with its last match.
    if (cl.autoplay && !cl.scene.empty() && cl.scene != "Home") {
        error = "--autoplay plays from the home screen through the lobby; it takes no --scene";
        return std::nullopt;
    }
    if (cl.autoplay && refuse(" --frames ", "--autoplay plays whole matches")) return std::nullopt;
    // Comes after the replay rules, so --replay with --bot-seed gets the message about replaying.
    // A bot seed of 0 counts as given.
    if (cl.botSeed && !cl.autoplay) {
        error = "--bot-seed seeds the autoplay bot: give it with --autoplay";
        return std::nullopt;
    }
    return cl;
}

// Works in two rounds: first the settings, store and entrant files against each other, then each
// of them against the names this run may record to. It only looks at the file system and creates
// nothing, and stops at the first clash.
bool CheckFilesApart(const CommandLine& cl, std::string& error) {
    struct Named {
        const char* option;
        std::string path;
    };
    std::vector<Named> files;
    // Options not given have an empty path and are left out, as is ":memory:", which would
    // otherwise be compared as if it were a file in the working folder.
    for (const Named& n : {Named{"--settings", cl.settingsPath}, Named{"--db", cl.dbPath},
                           Named{"--entrant", cl.entrantPath}})
        if (!n.path.empty() && n.path != ":memory:") files.push_back(n);
    // Settings and store, each as named and as where its links lead.
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j)
            if (SameFile(Resolved(files[i].path, true), Resolved(files[j].path, true)) ||
                Resolved(files[i].path, false) == Resolved(files[j].path, false)) {
                error = std::string(files[i].option) + " and " + files[j].option +
                        " name one file (" + files[i].path + "); each needs its own";
                return false;
            }
    if (cl.recordPath.empty()) return true;
    // Played by hand, a run can play any number of matches, each with its own replay.
    const uint64_t last =
        cl.autoplay ? static_cast<uint64_t>(cl.matches) : std::numeric_limits<uint64_t>::max();
    // Not followed, because later names are built from the name as given, in its own folder, and
    // not from where a link leads.
    const fs::path record = Resolved(cl.recordPath, false);
    const fs::path recordName = fs::path(cl.recordPath).filename();
    for (const Named& n : files) {
        std::string clash;
        // Both forms matter: the file's own name may be one the recorder will write, or its link
        // may lead to such a name.
        for (const fs::path& p : {Resolved(n.path, false), Resolved(n.path, true)}) {
            // Compares with the first match's replay, by link target or by plain name. Otherwise,
            // with --record r.json, --db r-2.json and two or more matches, the folders are equal
            // and k is 2, so the clash is "r-2.json".
            if (SameFile(p, Resolved(cl.recordPath, true)) || p == record)
                clash = cl.recordPath;
            else if (p.parent_path() == record.parent_path() &&
                     IsLaterReplayName(p.filename().string(), recordName, last))
                clash = p.filename().string();
        }
        // A later match's replay may already be there, linked to the file.
        std::error_code ec;
        // Finds what the names alone do not show, such as an existing r-2.json that is a hard link
        // to the store. A folder that cannot be listed, or does not exist yet, sets `ec` and ends
        // the search without a clash.
        for (fs::directory_iterator it(record.parent_path(), ec), end;
             !ec && it != end && clash.empty(); it.increment(ec))
            if (IsLaterReplayName(it->path().filename().string(), recordName, last) &&
                SameFile(it->path(), Resolved(n.path, true)))
                clash = it->path().filename().string();
        if (clash.empty()) continue;
        // `clash` holds either the path given to --record or a bare file name, and that decides
        // between the two messages.
        error = clash == cl.recordPath
                    ? "--record and " + std::string(n.option) + " name one file (" + n.path +
                          "); each needs its own"
                    : "--record " + cl.recordPath + " writes a later match's replay to " + clash +
                          ", the file " + n.option + " names; each needs its own";
        return false;
    }
    return true;
}

}  // namespace hexpeg
