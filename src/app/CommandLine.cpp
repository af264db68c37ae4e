#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace hexpeg {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

std::string UsageText() {
    return "usage: hexpeg [options]\n"
           "  (no options)              open the 540x960 window and start at the home screen\n"
           "  --headless                no window, no sound device, a virtual 1/60 s clock\n"
           "  --autoplay                a bot plays through the real flow\n"
           "  --seed N                  match k of the run gets seed N and match id k\n"
           "  --matches K               how many matches the bot plays (default 1)\n"
           "  --frames N                headless: stop after N frames\n"
           "  --window WxH              the window's (or headless frame's) size in pixels\n"
           "  --scene NAME              start in another registered scene (e.g. Gallery)\n"
           "  --settings FILE           the persistent settings file\n"
           "  --db FILE                 the tournament store\n"
           "  --screenshots DIR         write a PNG of the frame every S seconds of game time\n"
           "  --every S                 seconds between screenshots (default 1)\n"
           "  --record FILE             write a replay of each match (match k > 1: FILE-k)\n"
           "  --replay FILE             re-run a replay headless and check its summary:\n"
           "                            exit 0 when it matches, 3 when it differs, 2 when\n"
           "                            the file cannot be judged (unreadable, other build)\n"
           "  --watch                   with --replay and a display: play it back in the window\n"
           "  --variable-frames         headless: frame times between 1/120 and 1/20 s\n"
           "  --help                    this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--watch") {
            cl.watch = true;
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
            cl.seed = seed;
        } else if (a == "--matches") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, cl.matches) || cl.matches < 1 || cl.matches > 100000) {
                error = "--matches takes a whole number from 1 to 100000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, cl.frames) || cl.frames < 1) {
                error = "--frames takes a whole number of at least 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--every") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, cl.screenshotEvery) || !std::isfinite(cl.screenshotEvery) ||
                cl.screenshotEvery <= 0.0 || cl.screenshotEvery > 86400.0) {
                error = "--every takes a number of seconds above 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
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
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    if (cl.watch && cl.replayPath.empty()) {
        error = "--watch plays back a replay: give it with --replay FILE";
        return std::nullopt;
    }
    if (!cl.replayPath.empty() && (cl.autoplay || !cl.recordPath.empty())) {
        error = "--replay re-runs a recorded match; it takes neither --autoplay nor --record";
        return std::nullopt;
    }
    return cl;
}

}  // namespace hexpeg
