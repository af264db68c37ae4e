// The game played against the real service: hexpeg --server as a child process, the service
// over a real PostgreSQL cluster with its replay checks, and a proxy between them that can
// fail on purpose (a store that is down, a server that is gone, a score altered on the way).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "server/ServiceFixture.h"

namespace hexpeg::server::testing {
namespace {

using nlohmann::json;

struct GameRun {
    int code = -1;
    std::vector<json> lines;  // one summary a match
    std::string log;          // what it wrote on stderr
};

/// Headless, or in a window on a virtual display.
enum class Screen { Headless, Window };

/// Plays `matches` autoplay matches of the game against `url`. The game's pid is in
/// `entrant`.pid while it runs.
GameRun PlayAgainst(const std::string& url, const std::string& entrant, int matches,
                    const std::string& extra = "", Screen screen = Screen::Headless) {
    // Beside the entrant's file: ctest runs these tests side by side.
    const std::string err = entrant + ".err";
    // A display numbered from 150: the window tests look for theirs from 99 meanwhile. Under
    // the sanitizers a window's system libraries leak at exit, as the other window tests allow.
    const std::string game = screen == Screen::Headless
                                 ? std::string(HEXPEG_EXE) + " --headless"
                                 : "env ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " +
                                       std::string(HEXPEG_XVFB_RUN) +
                                       " -a -n 150 -s '-screen 0 1080x1920x24' " + HEXPEG_EXE;
    const std::string command = "echo $$ >" + entrant + ".pid; exec " + game +
                                " --autoplay --seed 3 --settings :memory: --server " + url +
                                " --entrant " + entrant + " --matches " + std::to_string(matches) +
                                " " + extra + " 2>" + err;
    GameRun run;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return run;
    char line[1 << 14];
    while (std::fgets(line, sizeof line, out))
        if (line[0] == '{') run.lines.push_back(json::parse(line, nullptr, false));
    const int status = ::pclose(out);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
}

std::string TokenIn(const std::string& entrantFile) {
    std::ifstream in(entrantFile);
    const json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("entrants") || doc["entrants"].empty()) return {};
    return doc["entrants"][0].value("token", "");
}

/// Forwards every request to the service, except what the test tells it to fail.
class Proxy {
public:
    explicit Proxy(int target) : target_(target) {}
    ~Proxy() { Stop(); }

    /// Listens on `port` (0: any); the port.
    int Start(int port = 0) {
        server_ = std::make_unique<httplib::Server>();
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            Handle(req, res);
        };
        server_->Get(".*", forward);
        server_->Post(".*", forward);
        port_ = port ? (server_->bind_to_port("127.0.0.1", port) ? port : -1)
                     : server_->bind_to_any_port("127.0.0.1");
        if (port_ > 0) {
            thread_ = std::thread([this] { server_->listen_after_bind(); });
            while (!server_->is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return port_;
    }
    void Stop() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    /// The first submission answers 503; the proxy is then gone for `downFor` before it
    /// listens again on its port.
    std::chrono::milliseconds downFor{0};
    bool unavailableOnce = false;
    /// Submissions reach the service with their score raised by this much.
    int raiseScore = 0;
    /// The game whose pid this file holds is killed as its first submission arrives, which
    /// never reaches the service.
    std::string killFirstSubmitter;
    /// The first POST to a path ending so reaches the service, and its answer is lost.
    std::vector<std::string> loseFirstAnswerTo;
    std::atomic<int> submissions{0};
    std::atomic<int> refusedConnections{0};

    /// How many times each path was forwarded to the service.
    int Forwarded(const std::string& path) {
        std::lock_guard lock(counts_);
        return forwarded_[path];
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        const bool submission = req.method == "POST" && req.path.ends_with("/submission");
        if (submission && !killFirstSubmitter.empty() && submissions++ == 0) {
            std::ifstream in(killFirstSubmitter);
            pid_t pid = 0;
            if (in >> pid && pid > 0) ::kill(pid, SIGKILL);
            res.status = 503;
            return;
        }
        bool loseAnswer = false;
        {
            std::lock_guard lock(counts_);
            for (const std::string& end : loseFirstAnswerTo)
                if (req.method == "POST" && req.path.ends_with(end) && !lost_[end]++)
                    loseAnswer = true;
        }
        if (submission && submissions++ == 0 && unavailableOnce) {
            res.status = 503;
            res.set_content(R"({"error":"store_unavailable","message":"the store is down"})",
                            "application/json");
            if (downFor.count() > 0)
                // Gone, then back on the same port: the game's tries meanwhile find nobody.
                std::thread([this] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    std::lock_guard lock(restart_);
                    server_->stop();
                    std::this_thread::sleep_for(downFor);
                }).detach();
            return;
        }
        std::string body = req.body;
        if (submission && raiseScore) {
            json j = json::parse(body);
            j["score"] = j["score"].get<int>() + raiseScore;
            body = j.dump();
        }
        httplib::Client client("127.0.0.1", target_);
        client.set_read_timeout(60, 0);
        httplib::Headers headers;
        if (req.has_header("Authorization"))
            headers.emplace("Authorization", req.get_header_value("Authorization"));
        const std::string path = req.target.empty() ? req.path : req.target;
        auto r = req.method == "GET" ? client.Get(path, headers)
                                     : client.Post(path, headers, body, "application/json");
        {
            std::lock_guard lock(counts_);
            ++forwarded_[req.path];
        }
        if (!r || loseAnswer) {
            res.status = 502;
            return;
        }
        res.status = r->status;
        res.set_content(r->body, "application/json");
    }

public:
    /// After a stop by Handle: listens again once the time down is over.
    bool Restarted() {
        if (server_->is_running()) return false;
        std::lock_guard lock(restart_);
        if (thread_.joinable()) thread_.join();
        return Start(port_) > 0;
    }

private:
    int target_;
    int port_ = 0;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::mutex restart_;
    std::mutex counts_;
    std::map<std::string, int> forwarded_;
    std::map<std::string, int> lost_;
};

class OnlinePlayTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        StopApi();
        checks_ = std::make_unique<ReplayChecks>(*pool_, ProcessCheck(HEXPEG_EXE), 2);
        StartApi(checks_.get());
    }
    void TearDown() override {
        StopApi();
        checks_.reset();
        ServiceFixture::TearDown();
    }
    std::string Entrant(const std::string& name) {
        const std::string path = ::testing::TempDir() + "/entrant-" + name + ".json";
        std::remove(path.c_str());
        return path;
    }
    json MatchesOf(const std::string& token) {
        return Call("GET", "/v1/me/matches", "", token).body["matches"];
    }
    std::unique_ptr<ReplayChecks> checks_;
};

TEST_F(OnlinePlayTest, ThreeMatchesAreEachAcceptedAfterTheirCheckAndRanked) {
    const int64_t t = CreateTournament({{"seed", 5}, {"max_attempts", 6}});
    const std::string url = "http://127.0.0.1:" + std::to_string(port_);
    int64_t best[2] = {0, 0};
    for (const bool variable : {false, true}) {
        SCOPED_TRACE(variable ? "variable frames" : "even frames");
        const std::string file = Entrant(variable ? "uneven" : "even");
        const GameRun run = PlayAgainst(url, file, 3, variable ? "--variable-frames" : "");
        ASSERT_EQ(run.code, 0) << run.log;
        ASSERT_EQ(run.lines.size(), 3u) << run.log;
        const std::string token = TokenIn(file);
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(run.log.find(token), std::string::npos) << "the token is never logged";
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // The server's board, whatever the bot's seed; every score accepted by its check.
        const json matches = MatchesOf(token);
        ASSERT_EQ(matches.size(), 3u) << matches.dump();
        for (std::size_t i = 0; i < 3; ++i) {
            const json& line = run.lines[i];
            EXPECT_EQ(line["seed"], 5);
            EXPECT_EQ(line["match"], 1);
            EXPECT_EQ(line["submitted"], true) << line.dump();
            const json& m = matches[2 - i];  // newest first
            EXPECT_EQ(m["state"], "accepted") << m.dump();
            EXPECT_EQ(m["score"], line["final"]);
            best[variable] = std::max(best[variable], line["final"].get<int64_t>());
        }
        EXPECT_EQ(run.lines[0]["board"], run.lines[2]["board"]);
    }
    // Both entrants ranked by their best.
    const json board =
        Call("GET", "/v1/tournaments/" + std::to_string(t) + "/leaderboard").body["rows"];
    ASSERT_EQ(board.size(), 2u) << board.dump();
    EXPECT_EQ(board[0]["score"], std::max(best[0], best[1]));
    EXPECT_EQ(board[1]["score"], std::min(best[0], best[1]));
    EXPECT_EQ(board[0]["rank"], 1);
}

TEST_F(OnlinePlayTest, AStoreThatIsDownThenAServerThatIsGoneStillGetTheScore) {
    CreateTournament();
    Proxy proxy(port_);
    ASSERT_GT(proxy.Start(), 0);
    proxy.unavailableOnce = true;
    proxy.downFor = std::chrono::milliseconds(1500);
    const std::string file = Entrant("retry");
    std::atomic<bool> done{false};
    std::thread keeper([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (proxy.submissions > 0) proxy.Restarted();
        }
    });
    const GameRun run = PlayAgainst(proxy.url(), file, 1);
    done = true;
    keeper.join();
    ASSERT_EQ(run.code, 0) << run.log;
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["submitted"], true) << run.log;
    EXPECT_NE(run.log.find("unavailable"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("no answer from the tournament server"), std::string::npos) << run.log;
    const json matches = MatchesOf(TokenIn(file));
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0]["state"], "accepted");
    EXPECT_EQ(matches[0]["score"], run.lines[0]["final"]);
}

TEST_F(OnlinePlayTest, ARefusedScoreIsFinalAndShowsItsReason) {
    CreateTournament();
    Proxy proxy(port_);
    ASSERT_GT(proxy.Start(), 0);
    proxy.raiseScore = 500;
    const std::string file = Entrant("refused");
    const GameRun run = PlayAgainst(proxy.url(), file, 1);
    ASSERT_EQ(run.lines.size(), 1u) << run.log;
    EXPECT_EQ(run.lines[0]["submitted"], false);
    EXPECT_NE(run.log.find("score refused: the submitted score"), std::string::npos) << run.log;
    EXPECT_EQ(proxy.submissions, 1) << "a refusal is never sent again";
    const json matches = MatchesOf(TokenIn(file));
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0]["state"], "refused");
    EXPECT_TRUE(Call("GET", "/v1/tournaments/1/leaderboard").body["rows"].empty());
}

TEST_F(OnlinePlayTest, ATournamentWithOtherRulesIsRefusedBeforeAMatch) {
    CreateTournament({{"match_seconds", 120}, {"balls", 5}});
    const std::string file = Entrant("rules");
    const GameRun run = PlayAgainst("http://127.0.0.1:" + std::to_string(port_), file, 1);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.log.find("plays 120 s with 5 balls, which this version cannot play"),
              std::string::npos)
        << run.log;
    EXPECT_TRUE(MatchesOf(TokenIn(file)).empty()) << "no match was begun";
}

TEST_F(OnlinePlayTest, AScoreSentWhenTheGameWasKilledArrivesOnItsNextStartOnce) {
    CreateTournament();
    Proxy proxy(port_);
    ASSERT_GT(proxy.Start(), 0);
    const std::string file = Entrant("killed");
    const std::string held = file + ".held";
    std::remove(held.c_str());
    proxy.killFirstSubmitter = file + ".pid";
    const GameRun killed = PlayAgainst(proxy.url(), file, 1);
    ASSERT_TRUE(killed.lines.empty()) << killed.log;
    std::ifstream in(held);
    const json kept = json::parse(in, nullptr, false);
    ASSERT_TRUE(kept.is_object()) << "the score is held before it is sent\n" << killed.log;
    ASSERT_EQ(kept["scores"].size(), 1u) << kept.dump();
    const json score = kept["scores"][0]["score"];
    const std::string token = TokenIn(file);
    ASSERT_EQ(MatchesOf(token)[0]["state"], "playing");

    // The next start sends it before its own match, and drops it once the server has it.
    const GameRun next = PlayAgainst(proxy.url(), file, 1);
    ASSERT_EQ(next.code, 0) << next.log;
    ASSERT_EQ(next.lines.size(), 1u) << next.log;
    EXPECT_EQ(next.lines[0]["submitted"], true) << next.log;
    EXPECT_FALSE(std::ifstream(held).good()) << "nothing is left held";
    EXPECT_EQ(proxy.Forwarded("/v1/matches/1/submission"), 1) << next.log;
    json matches;
    for (int i = 0; i < 600; ++i) {
        matches = MatchesOf(token);
        if (matches.size() == 2 && matches[1]["state"] != "pending check") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(matches.size(), 2u) << matches.dump();
    EXPECT_EQ(matches[1]["state"], "accepted") << matches.dump();
    EXPECT_EQ(matches[1]["score"], score);
    EXPECT_EQ(matches[0]["state"], "accepted") << matches.dump();
}

TEST_F(OnlinePlayTest, ALostAnswerToEnteringOrBeginningIsTheSameEntrantAndMatchOnTheRetry) {
    // One attempt only: a second match begun by the retry would be refused.
    CreateTournament({{"max_attempts", 1}});
    Proxy proxy(port_);
    ASSERT_GT(proxy.Start(), 0);
    proxy.loseFirstAnswerTo = {"/entrants", "/matches"};
    const std::string file = Entrant("lost");
    const GameRun run = PlayAgainst(proxy.url(), file, 1);
    ASSERT_EQ(run.code, 0) << run.log;
    ASSERT_EQ(run.lines.size(), 1u) << run.log;
    EXPECT_EQ(run.lines[0]["submitted"], true) << run.log;
    EXPECT_EQ(proxy.Forwarded("/v1/tournaments/1/entrants"), 2);
    EXPECT_EQ(proxy.Forwarded("/v1/tournaments/1/matches"), 2);
    EXPECT_EQ(Count("entrants"), 1);
    const json matches = MatchesOf(TokenIn(file));
    ASSERT_EQ(matches.size(), 1u) << matches.dump();
    EXPECT_EQ(matches[0]["state"], "accepted");
}

TEST_F(OnlinePlayTest, AGameOfAnotherBuildIsToldToUpdateBeforeAMatch) {
    StopApi();
    TournamentService::Options other;
    other.checkBuild = "0.0.0+elsewhere";
    service_ = std::make_unique<TournamentService>(*pool_, other);
    StartApi(checks_.get());
    CreateTournament();
    const std::string file = Entrant("build");
    const GameRun run =
        PlayAgainst("http://127.0.0.1:" + std::to_string(port_), file, 1, "--name \"Zoë O'Neil\"");
    EXPECT_EQ(run.code, 2) << run.log;
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.log.find("update the game"), std::string::npos) << run.log;
    EXPECT_TRUE(MatchesOf(TokenIn(file)).empty()) << "no match was begun";
    // Entered under the name asked for, which the file keeps for later entries.
    auto db = pool_->Acquire();
    EXPECT_EQ(db->Exec("SELECT name FROM entrants").Text(0, 0), "Zoë O'Neil");
    std::ifstream in(file);
    EXPECT_EQ(json::parse(in, nullptr, false).value("name", ""), "Zoë O'Neil");
}

TEST_F(OnlinePlayTest, AWindowMatchWhoseScoreWasRetriedReplaysAsItWasPlayed) {
    if (std::string(HEXPEG_XVFB_RUN).empty()) GTEST_SKIP() << "no virtual display (xvfb-run)";
    CreateTournament();
    Proxy proxy(port_);
    ASSERT_GT(proxy.Start(), 0);
    // The window's answers come when they come: a refusal to store, then the retry's.
    proxy.unavailableOnce = true;
    const std::string file = Entrant("window");
    const std::string replay = file + ".replay";
    const GameRun run = PlayAgainst(proxy.url(), file, 1, "--record " + replay, Screen::Window);
    ASSERT_EQ(run.code, 0) << run.log;
    ASSERT_EQ(run.lines.size(), 1u) << run.log;
    EXPECT_EQ(run.lines[0]["submitted"], true) << run.log;
    EXPECT_EQ(proxy.submissions, 2);
    const std::string check = std::string(HEXPEG_EXE) + " --replay " + replay + " 2>&1";
    FILE* out = ::popen(check.c_str(), "r");
    ASSERT_TRUE(out);
    std::string said;
    char line[1 << 12];
    while (std::fgets(line, sizeof line, out))
        if (std::string_view(line).starts_with("replay:")) said += line;
    const int status = ::pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
}

}  // namespace
}  // namespace hexpeg::server::testing
