/*
 * Gathers a set of recorded bot matches of one seed and match number for a load test, and makes
 * altered submissions from them. Prepare fills one slot per bot seed in three stages: matches
 * already on disk are loaded, those of another build are re-checked by running the game, and
 * whatever is still absent is played afresh. The two later stages run game processes from several
 * threads, which share the slots and the missing list under one mutex. Full slots then become
 * matches_, which the distinct counts read, so Prepare has to come first. TamperWith works on a
 * single match and needs no corpus.
 */
#include "server/loadtest/Corpus.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "app/Replay.h"
#include "platform/app/System.h"

// POSIX leaves this declaration to the program; Run passes it on so the game inherits the caller's
// environment.
extern char** environ;

namespace hexpeg::server {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The kept match at `path` when it is of the board and of these game values; `thisBuild`
/// says whether this very build recorded it.
std::optional<CorpusMatch> Load(const fs::path& path, const Corpus::Options& o,
                                const std::string& values, bool& thisBuild) {
    std::string error;
    const std::string text = ReadFile(path);
    const auto r = ReadReplay(text, error);
    // A replay counts only if it parses, is of the wanted seed and match, carries a submitted
    // score and was made under the same game values. The build is not a reason to reject, since
    // CarryOver may still rescue such a match.
    if (!r || r->seed != o.seed || r->matchId != o.match || !r->submittedScore ||
        r->values != values)
        return std::nullopt;
    // Written only on success, so callers set it to false beforehand.
    thisBuild = r->build == platform::System::VersionString();
    // The bot seed is not read from the replay; 0 stands until the caller fills it in.
    return CorpusMatch{text, *r->submittedScore, 0};
}

/// Runs `args` (the game) with its output thrown away; true when it exited 0.
bool Run(std::vector<std::string> args) {
    // These pointers lead into the strings of `args`, which is taken by value and so outlives the
    // spawn. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno, and on failure there is no
    // child to wait for.
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A game killed by a signal has no exit code, so it counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Plays one match headless with the bot's aim from `botSeed`; true when it exited cleanly.
bool Play(const Corpus::Options& o, uint64_t botSeed, const fs::path& record) {
    // One run covers several matches when o.match is above 1, each with its own record; Prepare
    // picks the last by RecordedFile and deletes the others.
    return Run({o.exe, "--headless", "--autoplay", "--seed", std::to_string(o.seed), "--bot-seed",
                std::to_string(botSeed), "--matches", std::to_string(o.match), "--record",
                record.string(), "--settings", ":memory:", "--db", ":memory:"});
}

/// A match another build recorded, carried over to this one: stamped with this build and kept
/// only when this build's own check reproduces it frame for frame, as the service's check
/// would. A build that changed the match's play fails the check, and the match is played again.
std::optional<CorpusMatch> CarryOver(const Corpus::Options& o, const CorpusMatch& old,
                                     const fs::path& kept) {
    std::string error;
    auto r = ReadReplay(old.replay, error);
    if (!r) return std::nullopt;
    r->build = platform::System::VersionString();
    const std::string stamped = WriteReplay(*r);
    const fs::path trial = kept.string() + ".carried";
    {
        // The inner block closes the stream, so the whole replay is on disk before the game opens
        // it.
        std::ofstream out(trial, std::ios::binary);
        out << stamped;
        if (!out) return std::nullopt;
    }
    // The exit code is the verdict. On failure only the trial file goes; the old kept file stays
    // until a newly played match replaces it.
    if (!Run({o.exe, "--replay", trial.string()})) {
        fs::remove(trial);
        return std::nullopt;
    }
    // Renaming over the kept file swaps it in one step, so the next Prepare finds a match of this
    // build and need not check it again.
    fs::rename(trial, kept);
    return CorpusMatch{stamped, old.score, old.botSeed};
}

/// Runs `work(k)` for k in [0, n) on `jobs` threads.
void OnJobs(size_t n, int jobs, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j)
        threads.emplace_back([&] {
            // The atomic counter hands each index to exactly one thread. With n = 3 and 8 jobs,
            // five threads draw 3 or more and end at once.
            for (size_t k; (k = next++) < n;)
                work(k);
        });
    // Joining here keeps `next`, `work` and all they refer to alive for the threads, and lets the
    // caller read results without a lock afterwards.
    for (auto& t : threads)
        t.join();
}

/// The replay file of match k of a recorded run: r.json, r-2.json, ...
fs::path RecordedFile(const fs::path& record, int64_t match) {
    // The first match keeps the plain name; match 3 of playing-7.json is playing-7-3.json.
    if (match == 1) return record;
    return record.parent_path() /
           (record.stem().string() + "-" + std::to_string(match) + record.extension().string());
}

// Hashes only the finger, phase and position of each touch, in order, so replays that differ just
// in build or score count as the same match. An unreadable replay is hashed by its whole text.
size_t InputsHash(const std::string& text) {
    std::string error;
    const auto r = ReadReplay(text, error);
    if (!r) return std::hash<std::string>{}(text);
    std::string inputs;
    for (const ReplayFrame& f : r->frames)
        for (const ReplayTouch& t : f.touches)
            inputs += std::to_string(t.finger) + ":" + std::to_string(static_cast<int>(t.phase)) +
                      ":" + std::to_string(t.position.x) + "," + std::to_string(t.position.y) + ";";
    return std::hash<std::string>{}(inputs);
}

}  // namespace

bool Corpus::Prepare(const Options& o, std::string& error) {
    std::error_code ec;
    fs::create_directories(o.dir, ec);
    if (ec) {
        error = "the corpus folder " + o.dir + " cannot be made: " + ec.message();
        return false;
    }
    const std::string values = GameValuesHash();
    std::vector<std::optional<CorpusMatch>> slots(static_cast<size_t>(o.size));
    std::vector<uint64_t> missing, stale;
    auto keptFile = [&](uint64_t botSeed) {
        return fs::path(o.dir) / ("bot-" + std::to_string(botSeed) + ".replay");
    };
    for (int i = 0; i < o.size; ++i) {
        // Bot seeds start at 1, so seed s lives in slot s - 1 throughout; with size 3 the seeds
        // are 1, 2 and 3.
        const uint64_t botSeed = static_cast<uint64_t>(i) + 1;
        bool thisBuild = false;
        std::optional<CorpusMatch> kept;
        if (fs::exists(keptFile(botSeed))) kept = Load(keptFile(botSeed), o, values, thisBuild);
        if (kept) {
            kept->botSeed = botSeed;
            slots[static_cast<size_t>(i)] = std::move(kept);
            if (!thisBuild) stale.push_back(botSeed);
        } else {
            missing.push_back(botSeed);
        }
    }
    std::mutex m;
    // Stale matches come before missing ones because a failed check adds its seed to the missing
    // list.
    if (!stale.empty()) {
        std::fprintf(stderr, "loadtest: checking %zu kept matches of another build\n",
                     stale.size());
        const auto start = std::chrono::steady_clock::now();
        OnJobs(stale.size(), o.jobs, [&](size_t k) {
            const uint64_t botSeed = stale[k];
            std::optional<CorpusMatch> carried;
            {
                // The lock covers only the copy. Holding it during CarryOver would make the game
                // runs take turns.
                std::lock_guard lock(m);
                carried = slots[botSeed - 1];
            }
            carried = CarryOver(o, *carried, keptFile(botSeed));
            std::lock_guard lock(m);
            if (carried) {
                slots[botSeed - 1] = std::move(carried);
                ++carried_;
            } else {
                slots[botSeed - 1].reset();
                missing.push_back(botSeed);
            }
        });
        carriedSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!missing.empty()) {
        std::fprintf(stderr,
                     "loadtest: playing %zu matches of seed %llu match %lld for the corpus\n",
                     missing.size(), static_cast<unsigned long long>(o.seed),
                     static_cast<long long>(o.match));
        const auto start = std::chrono::steady_clock::now();
        std::atomic<int> done{0};
        OnJobs(missing.size(), o.jobs, [&](size_t k) {
            const uint64_t botSeed = missing[k];
            const fs::path record =
                fs::path(o.dir) / ("playing-" + std::to_string(botSeed) + ".json");
            std::optional<CorpusMatch> made;
            bool thisBuild = false;
            if (Play(o, botSeed, record)) {
                const fs::path file = RecordedFile(record, o.match);
                made = Load(file, o, values, thisBuild);
                // A recording from another build is refused here, as it would be stale as soon as
                // it was kept.
                if (!thisBuild) made.reset();
                if (made) fs::rename(file, keptFile(botSeed));
            }
            // Clears the records of this run whether it succeeded or not. The wanted file may
            // already have been renamed away, and removing an absent file is no error.
            for (int64_t k2 = 1; k2 <= o.match; ++k2)
                fs::remove(RecordedFile(record, k2));
            std::lock_guard lock(m);
            if (made) {
                made->botSeed = botSeed;
                slots[botSeed - 1] = std::move(made);
                ++made_;
            }
            // Counts failed matches as well, so 120 missing seeds report at 50 and 100 even if
            // some could not be played.
            if (++done % 50 == 0)
                std::fprintf(stderr, "loadtest: corpus %d of %zu played\n", done.load(),
                             missing.size());
        });
        madeSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    matches_.clear();
    // Slots are walked in order, so matches_ is sorted by bot seed however the threads finished.
    for (auto& s : slots)
        if (s) matches_.push_back(std::move(*s));
    // Even on failure the matches that were obtained stay in matches_ and on disk, so another call
    // has only the gaps left to play.
    if (static_cast<int>(matches_.size()) < o.size) {
        error = "only " + std::to_string(matches_.size()) + " of " + std::to_string(o.size) +
                " corpus matches could be played and kept (see " + o.exe + ")";
        return false;
    }
    return true;
}

int Corpus::DistinctMatches() const {
    std::set<size_t> seen;
    for (const CorpusMatch& m : matches_)
        seen.insert(InputsHash(m.replay));
    return static_cast<int>(seen.size());
}

int Corpus::DistinctScores() const {
    std::set<int32_t> seen;
    for (const CorpusMatch& m : matches_)
        seen.insert(m.score);
    return static_cast<int>(seen.size());
}

// ScoreOnly raises the claim and leaves the replay alone, so 1200 is claimed as 1300 over a replay
// that still says 1200. ReplayScore raises the replay's own score and summary along with the
// claim, so they agree with each other but not with the play. The remaining case keeps the score
// and moves one tap. A replay that cannot be read or has no tap yields an empty replay.
Submission TamperWith(const CorpusMatch& match, Tamper how) {
    constexpr int32_t kRaise = 100;
    if (how == Tamper::ScoreOnly) return {match.score + kRaise, match.replay};
    std::string error;
    auto r = ReadReplay(match.replay, error);
    if (!r) return {match.score, ""};
    if (how == Tamper::ReplayScore) {
        r->submittedScore = match.score + kRaise;
        if (r->summary.is_object() && r->summary.contains("final"))
            r->summary["final"] = r->summary["final"].get<int64_t>() + kRaise;
        return {match.score + kRaise, WriteReplay(*r)};
    }
    // A tap in the middle of the match, so the edit is one the match's play would feel.
    std::vector<ReplayTouch*> taps;
    // The pointers stay valid because no frame or touch is added or removed before WriteReplay.
    for (ReplayFrame& f : r->frames)
        for (ReplayTouch& t : f.touches)
            if (t.phase == platform::TouchPhase::Began) taps.push_back(&t);
    if (taps.empty()) return {match.score, ""};
    // With 7 taps this is index 3, the fourth; with a single tap it is that one.
    taps[taps.size() / 2]->position = {5.0f, 5.0f};
    return {match.score, WriteReplay(*r)};
}

}  // namespace hexpeg::server
