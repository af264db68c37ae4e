// CommandLine: the options hexpeg understands, parsed without ever throwing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hexpeg {

struct CommandLine {
    bool headless = false;
    bool autoplay = false;
    std::optional<uint64_t> seed;
    /// The autoplay bot's aim alone (default: the run's seed), so one board can be played many
    /// ways.
    std::optional<uint64_t> botSeed;
    int matches = 1;
    std::string settingsPath;
    std::string dbPath;
    std::string screenshotDir;
    double screenshotEvery = 1.0;
    std::string recordPath;
    std::string replayPath;
    bool watch = false;
    std::string replayJsonPath;  // --replay-json: print this replay as JSON, and nothing else
    /// Serve replay checks on stdin and stdout (a worker of the check pool).
    bool checkWorker = false;
    /// Headless: frame times drawn between 1/120 and 1/20 s, as a window's vary (soak runs).
    bool variableFrames = false;
    std::string scene;      // start in this scene instead of "Home" (galleries, tools)
    int windowWidth = 540;  // --window WxH
    int windowHeight = 960;
    uint64_t frames = 0;    // headless: stop after this many frames (0: the default run)
    std::string serverUrl;  // --server: play against hexpeg-server
    std::string entrantPath;
    std::optional<int64_t> tournament;
    std::string entrantName;  // --name: empty keeps the entrant file's
    bool help = false;
};

/// Parses argv; on a bad option returns nullopt and sets `error` to one clear message.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

/// Whether the files the options name are distinct, as the file system resolves them (links,
/// "..", hard links) and with every match's replay name (`--record r.json`: r-2.json, ...);
/// otherwise sets `error` to one message. One file under two options would have the store
/// overwritten by a replay, or the settings read the store and set it aside.
bool CheckFilesApart(const CommandLine& cl, std::string& error);

/// The usage text printed by --help.
std::string UsageText();

}  // namespace hexpeg
