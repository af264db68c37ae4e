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

extern char** environ;

namespace hexpeg::server {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The kept match at `path` when this build would judge it and it is of the board.
std::optional<CorpusMatch> Load(const fs::path& path, const Corpus::Options& o,
                                const std::string& values) {
    std::string error;
    const std::string text = ReadFile(path);
    const auto r = ReadReplay(text, error);
    if (!r || r->seed != o.seed || r->matchId != o.match || !r->submittedScore ||
        r->build != platform::System::VersionString() || r->values != values)
        return std::nullopt;
    return CorpusMatch{text, *r->submittedScore, 0};
}

/// Plays one match headless with the bot's aim from `botSeed`; true when it exited cleanly.
bool Play(const Corpus::Options& o, uint64_t botSeed, const fs::path& record) {
    std::vector<std::string> args = {o.exe,
                                     "--headless",
                                     "--autoplay",
                                     "--seed",
                                     std::to_string(o.seed),
                                     "--bot-seed",
                                     std::to_string(botSeed),
                                     "--matches",
                                     std::to_string(o.match),
                                     "--record",
                                     record.string(),
                                     "--settings",
                                     ":memory:",
                                     "--db",
                                     ":memory:"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, o.exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The replay file of match k of a recorded run: r.json, r-2.json, ...
fs::path RecordedFile(const fs::path& record, int64_t match) {
    if (match == 1) return record;
    return record.parent_path() /
           (record.stem().string() + "-" + std::to_string(match) + record.extension().string());
}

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
    std::vector<uint64_t> missing;
    for (int i = 0; i < o.size; ++i) {
        const uint64_t botSeed = static_cast<uint64_t>(i) + 1;
        const fs::path kept = fs::path(o.dir) / ("bot-" + std::to_string(botSeed) + ".replay");
        if (fs::exists(kept)) slots[static_cast<size_t>(i)] = Load(kept, o, values);
        if (slots[static_cast<size_t>(i)])
            slots[static_cast<size_t>(i)]->botSeed = botSeed;
        else
            missing.push_back(botSeed);
    }
    if (!missing.empty()) {
        std::fprintf(stderr,
                     "loadtest: playing %zu matches of seed %llu match %lld for the corpus\n",
                     missing.size(), static_cast<unsigned long long>(o.seed),
                     static_cast<long long>(o.match));
        const auto start = std::chrono::steady_clock::now();
        std::atomic<size_t> next{0};
        std::atomic<int> done{0};
        std::mutex m;
        std::vector<std::thread> jobs;
        for (int j = 0; j < std::max(1, o.jobs); ++j)
            jobs.emplace_back([&] {
                for (size_t k; (k = next++) < missing.size();) {
                    const uint64_t botSeed = missing[k];
                    const fs::path record =
                        fs::path(o.dir) / ("playing-" + std::to_string(botSeed) + ".json");
                    std::optional<CorpusMatch> made;
                    if (Play(o, botSeed, record)) {
                        const fs::path file = RecordedFile(record, o.match);
                        made = Load(file, o, values);
                        if (made)
                            fs::rename(file, fs::path(o.dir) /
                                                 ("bot-" + std::to_string(botSeed) + ".replay"));
                    }
                    for (int64_t k2 = 1; k2 <= o.match; ++k2)
                        fs::remove(RecordedFile(record, k2));
                    std::lock_guard lock(m);
                    if (made) {
                        made->botSeed = botSeed;
                        slots[botSeed - 1] = std::move(made);
                        ++made_;
                    }
                    if (++done % 50 == 0)
                        std::fprintf(stderr, "loadtest: corpus %d of %zu played\n", done.load(),
                                     missing.size());
                }
            });
        for (auto& j : jobs)
            j.join();
        madeSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    matches_.clear();
    for (auto& s : slots)
        if (s) matches_.push_back(std::move(*s));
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
    for (ReplayFrame& f : r->frames)
        for (ReplayTouch& t : f.touches)
            if (t.phase == platform::TouchPhase::Began) taps.push_back(&t);
    if (taps.empty()) return {match.score, ""};
    taps[taps.size() / 2]->position = {5.0f, 5.0f};
    return {match.score, WriteReplay(*r)};
}

}  // namespace hexpeg::server
