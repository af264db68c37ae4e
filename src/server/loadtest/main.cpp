// hexpeg-loadtest: simulated entrants against a running tournament service on this machine.
// Each enters the open tournament, begins a match and submits a real match of its board
// (a kept corpus, a share tampered with), then the run waits for every verdict and prints
// one JSON line. Bounded in entrants and time: it always stops by itself.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Codec.h"
#include "server/loadtest/Corpus.h"

using namespace hexpeg::server;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kUsage =
    "usage: hexpeg-loadtest --url URL [--entrants N] [--tampered P%] [--fault NAME]\n"
    "                       [--tournament ID] [--concurrency C] [--rate R] [--corpus N]\n"
    "                       [--corpus-dir DIR] [--exe HEXPEG] [--jobs J] [--max-seconds S]\n"
    "                       [--service TOOL]\n"
    "URL is the service's on 127.0.0.1 (as `tools/service up` prints it). Faults, once half the\n"
    "entrants have submitted: kill-worker, restart-server, restart-pg (run by TOOL fault NAME),\n"
    "and duplicate (every entrant submits its score five times).\n";

// Defaults stand until main's option loop overwrites them. The 0 in jobs and the empty paths are
// replaced in main before parsing, since those defaults depend on the machine's cores and on where
// this binary lies.
struct Options {
    std::string host;
    int port = 0;
    int entrants = 200;
    double tamperedPercent = 0;
    std::string fault;
    std::optional<int64_t> tournament;
    int concurrency = 64;
    double rate = 0;  // entrants a second; 0: as fast as the clients go
    int corpus = 500;
    std::string corpusDir;
    std::string exe;
    int jobs = 0;
    int maxSeconds = 1800;
    std::string service;
};

// Returns 2 so that main can return the call itself. That keeps a wrong command line apart from 1,
// which main returns for a run that could not start or whose result was not sound.
int Usage(const std::string& message) {
    std::fprintf(stderr, "hexpeg-loadtest: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Measured on the steady clock, so a change of the system time cannot bend a duration. The store's
// times from EpochOf count from another origin and may be compared only with one another.
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// "YYYY-MM-DDTHH:MM:SS.mmmZ" as seconds since the epoch; nothing when malformed.
std::optional<double> EpochOf(const json& text) {
    // A match that has no such time yet arrives here as null, and gives nothing instead of an
    // exception.
    if (!text.is_string()) return std::nullopt;
    std::tm t{};
    int ms = 0;
    // All seven numbers must be read. The fraction is read as a whole number of milliseconds, so
    // it must have three digits: ".250" gives 250 and so 0.25 s, while ".5" would be read as 5 ms.
    if (std::sscanf(text.get<std::string>().c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &t.tm_year, &t.tm_mon,
                    &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec, &ms) != 7)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // timegm takes the fields as UTC, which the trailing Z means; mktime would shift them by this
    // machine's time zone.
    return static_cast<double>(timegm(&t)) + ms / 1000.0;
}

/// One client thread's view of the service: requests retried through restarts, 503 and 429
/// (honouring Retry-After) until a deadline.
class Service {
public:
    // The outcome of the last try. retries counts the tries after the first, so 0 means that the
    // first answer was taken.
    struct Answer {
        int status = -1;  // -1: no answer at all
        json body;
        int retries = 0;
    };

    // The deadline is a point in time shared by the whole run, not an allowance for one call, so a
    // Service made late has less time left to retry in.
    Service(const Options& o, Clock::time_point deadline)
        : client_(o.host, o.port), deadline_(deadline) {
        client_.set_connection_timeout(5, 0);
        client_.set_read_timeout(30, 0);
        client_.set_write_timeout(30, 0);
        // A connection a request: a phone's connections come and go, and an idle kept one
        // would hold one of the server's threads.
        client_.set_keep_alive(false);
    }

    // Sends the request until an answer is final or the deadline is too near. The same body goes
    // out on each try, so a POST must carry something that lets the service know a repeat, as the
    // request ids in entrantFlow do.
    Answer Call(const std::string& method, const std::string& path, const std::string& body,
                const std::string& token) {
        Answer a;
        double backoff = 0.05;
        for (;;) {
            httplib::Headers headers;
            if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
            auto r = method == "GET"
                         ? client_.Get(path.c_str(), headers)
                         : client_.Post(path.c_str(), headers, body, "application/json");
            double wait = backoff;
            if (r) {
                a.status = r->status;
                // With exceptions off, a body that is not JSON, such as a plain error page,
                // becomes a discarded value instead of throwing in a client thread, where nothing
                // would catch it.
                a.body = json::parse(r->body, nullptr, false);
                // Any status from 500 up counts as passing, as does 429. Other statuses, a 404 or
                // 409 for example, go back at once because asking again would not change them.
                const bool passing = r->status == 503 || r->status == 429 || r->status >= 500;
                if (!passing) return a;
                // The server's wish replaces the backoff for this one wait but is cut to 2 s: a
                // Retry-After of 30 waits 2 s, so a client is not idle for long after a restart.
                if (r->has_header("Retry-After"))
                    wait = std::min(2.0, std::atof(r->get_header_value("Retry-After").c_str()));
            } else {
                a.status = -1;
            }
            // Gives up before a sleep that would end past the deadline, and hands back the last
            // status. Callers must therefore expect 503 or -1 here as well as final answers.
            if (Clock::now() + std::chrono::duration<double>(wait) > deadline_) return a;
            ++a.retries;
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            // Without Retry-After the waits run 0.05, 0.1, 0.2, 0.4, 0.8 and then 1 s for each
            // further try.
            backoff = std::min(1.0, backoff * 2);
        }
    }

private:
    httplib::Client client_;
    Clock::time_point deadline_;
};

// The record of one simulated entrant. It has no lock: an entrant's index goes to one thread at a
// time, and the threads of one phase are joined before the next phase or the final count reads the
// record.
struct Entrant {
    std::string token;
    int64_t id = 0;
    int64_t attempt = 0;
    int corpusIndex = 0;
    // Empty for an honest entrant, whose submission should be accepted; set for one whose
    // submission should be refused.
    std::optional<Tamper> tamper;
    // The score that was sent, which for a tampered entrant is the one TamperWith returned. The
    // final count compares storedScore with it.
    int32_t score = 0;
    bool acknowledged = false;                      // a submission answered 202
    std::string answeredState;                      // "pending" or "refused" at submission
    double enterMs = 0, beginMs = 0, submitMs = 0;  // round trips, retries included
    int retries = 0;
    // Also set when the first submission is not answered 202, or when a repeat is answered with
    // another state. Any text here counts the entrant as failed, even one that was acknowledged.
    std::string failure;  // why it never got as far as a submission
    // The store's view at the end.
    std::string finalState;
    int scoredAttempts = 0;
    int otherAttempts = 0;
    std::optional<double> submittedAt, checkedAt;
    int64_t storedScore = 0;
    // True once a read-back has succeeded. It tells an entrant that has not been read yet from one
    // whose matches were read and held no scored one; finalState is empty in both cases.
    bool finalKnown = false;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - 1);
    return v[i];
}

/// Runs `work(i)` for i in [0, n) on `threads` threads.
template <typename F>
void ParallelFor(int n, int threads, F&& work) {
    // The shared counter hands each index to exactly one thread, so a slow item holds up only its
    // own thread and not a fixed share of the list.
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    // Never more threads than items, and at least one; with n = 0 that one finds nothing to do and
    // ends.
    for (int t = 0; t < std::max(1, std::min(threads, n)); ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < n;)
                work(i);
        });
    for (auto& t : pool)
        t.join();
}

bool ParseUrl(const std::string& url, Options& o, std::string& error) {
    const std::string prefix = "http://";
    if (!url.starts_with(prefix)) {
        error = "--url takes http://127.0.0.1:PORT";
        return false;
    }
    const std::string rest = url.substr(prefix.size());
    const auto colon = rest.rfind(':');
    o.host = rest.substr(0, colon);
    if (o.host != "127.0.0.1" && o.host != "localhost") {
        error = "the load test drives a service on this machine only (127.0.0.1), not " + o.host;
        return false;
    }
    // localhost is rewritten so that the client connects over IPv4 and does not depend on how the
    // name resolves.
    o.host = "127.0.0.1";
    // Without a colon the port is 80. Text that is not a number gives 0 and fails the range check
    // below.
    o.port = colon == std::string::npos ? 80 : std::atoi(rest.c_str() + colon + 1);
    if (o.port <= 0 || o.port > 65535) {
        error = "--url has no port";
        return false;
    }
    return true;
}

}  // namespace

// Works in phases: options, tournament, corpus, arrivals, waiting for verdicts, a last read-back,
// the count. The threads of a phase are joined before their results are used. Exit codes are 0 for
// a sound run, 1 for one that failed or could not start, 2 for wrong usage.
int main(int argc, char** argv) {
    Options o;
    const std::filesystem::path here = std::filesystem::path(argv[0]).parent_path();
    o.exe = (here / "hexpeg").string();
    o.corpusDir = (here / "loadtest-corpus").string();
    o.service = (here / ".." / ".." / "tools" / "service").string();
    // hardware_concurrency may return 0 when the count is unknown, and 1 / 2 is 0 too, so at least
    // one job is forced.
    o.jobs = std::max(1u, std::thread::hardware_concurrency() / 2);
    std::string url;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        try {
            auto value = [&]() -> std::string {
                // Throws the type that std::stoi and std::stod throw for text that is no number,
                // so the one catch below turns both mistakes into a usage message.
                if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--url")
                url = value();
            else if (arg == "--entrants")
                o.entrants = std::stoi(value());
            else if (arg == "--tampered") {
                std::string v = value();
                if (v.ends_with("%")) v.pop_back();
                o.tamperedPercent = std::stod(v);
            } else if (arg == "--fault")
                o.fault = value();
            else if (arg == "--tournament")
                o.tournament = std::stoll(value());
            else if (arg == "--concurrency")
                o.concurrency = std::stoi(value());
            else if (arg == "--rate")
                o.rate = std::stod(value());
            else if (arg == "--corpus")
                o.corpus = std::stoi(value());
            else if (arg == "--corpus-dir")
                o.corpusDir = value();
            else if (arg == "--exe")
                o.exe = value();
            else if (arg == "--jobs")
                o.jobs = std::stoi(value());
            else if (arg == "--max-seconds")
                o.maxSeconds = std::stoi(value());
            else if (arg == "--service")
                o.service = value();
            else if (arg == "--help")
                return std::printf("%s", kUsage), 0;
            else
                return Usage("unknown option " + arg);
        } catch (const std::exception& e) {
            return Usage("bad value for " + arg + ": " + e.what());
        }
    }
    std::string error;
    if (url.empty()) return Usage("give the service's --url");
    if (!ParseUrl(url, o, error)) return Usage(error);
    if (o.entrants < 1 || o.entrants > 1000000) return Usage("--entrants takes 1 to 1000000");
    // Written as a negated range so that NaN, which std::stod accepts as "nan", is refused too:
    // each comparison with NaN is false.
    if (!(o.tamperedPercent >= 0 && o.tamperedPercent <= 100))
        return Usage("--tampered takes a share from 0% to 100%");
    if (o.concurrency < 1 || o.concurrency > 1024) return Usage("--concurrency takes 1 to 1024");
    if (o.corpus < 1 || o.corpus > 100000) return Usage("--corpus takes 1 to 100000");
    if (o.maxSeconds < 1 || o.maxSeconds > 86400) return Usage("--max-seconds takes 1 to 86400");
    if (!o.fault.empty() && o.fault != "kill-worker" && o.fault != "restart-server" &&
        o.fault != "restart-pg" && o.fault != "duplicate")
        return Usage("unknown fault " + o.fault);

    // The clock starts before the corpus is prepared. Playing missing matches therefore uses up
    // part of --max-seconds and counts in wall_s and submit_phase_s.
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(o.maxSeconds);
    Service admin(o, deadline);

    // The tournament every entrant enters, and its board.
    json tournament;
    if (o.tournament) {
        auto t = admin.Call("GET", "/v1/tournaments/" + std::to_string(*o.tournament), "", "");
        if (t.status != 200) return Usage("no tournament " + std::to_string(*o.tournament));
        tournament = t.body;
    } else {
        auto list = admin.Call("GET", "/v1/tournaments", "", "");
        if (list.status != 200)
            return std::fprintf(stderr, "hexpeg-loadtest: the service at %s does not answer\n",
                                url.c_str()),
                   1;
        // Takes the first open tournament in the order the service lists them. With several open,
        // --tournament makes the choice certain.
        for (const auto& t : list.body["tournaments"])
            if (t["open"].get<bool>()) {
                tournament = t;
                break;
            }
        if (tournament.is_null())
            return std::fprintf(stderr, "hexpeg-loadtest: no open tournament at %s\n", url.c_str()),
                   1;
    }
    const int64_t tid = tournament["id"].get<int64_t>();
    const uint64_t seed = tournament["seed"].get<uint64_t>();
    const int64_t matchNumber = tournament["match"].get<int64_t>();
    // Must be read before the first entrant enters: extra_entrants is the growth since this count,
    // less the entrants that got a token. Someone else entering during the run shows up there too.
    const int64_t entrantsBefore = tournament["entrants"].get<int64_t>();

    Corpus corpus;
    // The directory is named by seed and match number, such as "7-1", so matches of different
    // boards never share one.
    Corpus::Options co{
        .dir = o.corpusDir + "/" + std::to_string(seed) + "-" + std::to_string(matchNumber),
        .exe = o.exe,
        .seed = seed,
        .match = matchNumber,
        .size = o.corpus,
        .jobs = o.jobs};
    if (!corpus.Prepare(co, error)) {
        std::fprintf(stderr, "hexpeg-loadtest: %s\n", error.c_str());
        return 1;
    }
    const auto& matches = corpus.matches();
    // Each corpus match is encoded once here and the text reused, so that base64 and JSON work
    // does not slow the clients while they are being timed. The clients only read this list.
    std::vector<std::string> honestBodies;
    for (const CorpusMatch& m : matches)
        honestBodies.push_back(json{{"score", m.score}, {"replay", EncodeBase64(m.replay)}}.dump());

    // Which entrants tamper, spread evenly, and how (in turn).
    std::vector<Entrant> entrants(static_cast<size_t>(o.entrants));
    const int tampered = static_cast<int>(std::llround(o.entrants * o.tamperedPercent / 100.0));
    // Entrants beyond the corpus size start over: with 500 matches, entrant 500 submits match 0
    // again.
    for (int i = 0; i < o.entrants; ++i)
        entrants[static_cast<size_t>(i)].corpusIndex = i % static_cast<int>(matches.size());
    for (int k = 0; k < tampered; ++k) {
        // With 200 entrants and 10 tampered the step is 20, giving entrants 0, 20, 40 up to 180.
        // As tampered is at most the number of entrants, no index comes twice. The 64-bit product
        // matters: a million times a million does not fit an int.
        const size_t i = static_cast<size_t>(static_cast<int64_t>(k) * o.entrants / tampered);
        // The cast relies on Tamper having exactly three values counted from 0. A new kind needs
        // this 3 raised, or it is never tried.
        entrants[i].tamper = static_cast<Tamper>(k % 3);
    }

    std::fprintf(stderr,
                 "hexpeg-loadtest: tournament %lld (seed %llu, match %lld), %d entrants, %d "
                 "tampered, corpus %zu (%d made in %.1f s, %d carried over in %.1f s)\n",
                 static_cast<long long>(tid), static_cast<unsigned long long>(seed),
                 static_cast<long long>(matchNumber), o.entrants, tampered, matches.size(),
                 corpus.made(), corpus.madeSeconds(), corpus.carried(), corpus.carriedSeconds());

    // The fault, once half the entrants have submitted.
    std::atomic<int> submitted{0};
    std::atomic<bool> faultDue{false};
    std::string faultOutput;
    // Written by the fault thread without a lock, like faultOutput, and read by main only after
    // that thread is joined. A fault that never ran leaves faultAt at -1.
    double faultAt = -1, faultSeconds = 0;
    std::thread faultThread;
    const bool serviceFault = !o.fault.empty() && o.fault != "duplicate";
    if (serviceFault)
        faultThread = std::thread([&] {
            while (!faultDue && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The deadline came before the fault was due, so the thread ends without touching the
            // service.
            if (!faultDue) return;
            faultAt = Since(start);
            // The quotes keep a path with spaces in one piece, and 2>&1 brings the tool's errors
            // into the text that becomes fault_note.
            const std::string command = "'" + o.service + "' fault " + o.fault + " 2>&1";
            if (FILE* p = popen(command.c_str(), "r")) {
                char buffer[512];
                while (std::fgets(buffer, sizeof buffer, p))
                    faultOutput += buffer;
                if (pclose(p) != 0) faultOutput += "(the fault command failed)";
            }
            faultSeconds = Since(start) - faultAt;
            std::fprintf(stderr, "hexpeg-loadtest: fault %s at %.1f s for %.1f s: %s",
                         o.fault.c_str(), faultAt, faultSeconds, faultOutput.c_str());
        });

    // Entrants arrive at the rate asked for, each on the next free client.
    const std::string runTag = std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr));
    std::atomic<int> next{0};
    std::mutex progressMutex;
    double lastSubmitAt = 0;
    // Takes one entrant from entering to its submission. An early return leaves the reason in
    // e.failure and skips the submitted count, so the half that triggers a fault is made of
    // entrants that got as far as submitting.
    auto entrantFlow = [&](Service& s, int i) {
        Entrant& e = entrants[static_cast<size_t>(i)];
        const std::string name = "load-" + runTag + "-" + std::to_string(i);
        // Request ids make a retry after a lost answer the same entrant and the same match.
        auto sent = Clock::now();
        auto entered =
            s.Call("POST", "/v1/tournaments/" + std::to_string(tid) + "/entrants",
                   json{{"name", name.substr(0, 40)}, {"request", "enter-" + name}}.dump(), "");
        e.enterMs = Since(sent) * 1000.0;
        e.retries += entered.retries;
        if (entered.status != 201) {
            e.failure = "enter: " + std::to_string(entered.status);
            return;
        }
        e.token = entered.body["token"].get<std::string>();
        e.id = entered.body["entrant"].get<int64_t>();
        sent = Clock::now();
        auto begun = s.Call("POST", "/v1/tournaments/" + std::to_string(tid) + "/matches",
                            json{{"request", "begin-" + name}}.dump(), e.token);
        e.beginMs = Since(sent) * 1000.0;
        e.retries += begun.retries;
        if (begun.status != 201) {
            e.failure = "begin: " + std::to_string(begun.status);
            return;
        }
        e.attempt = begun.body["attempt"].get<int64_t>();
        const CorpusMatch& m = matches[static_cast<size_t>(e.corpusIndex)];
        std::string body;
        if (e.tamper) {
            const Submission t = TamperWith(m, *e.tamper);
            e.score = t.score;
            body = json{{"score", t.score}, {"replay", EncodeBase64(t.replay)}}.dump();
        } else {
            e.score = m.score;
            body = honestBodies[static_cast<size_t>(e.corpusIndex)];
        }
        const std::string path = "/v1/matches/" + std::to_string(e.attempt) + "/submission";
        // The repeats go out one after another with the same body and attempt. Only the first is
        // timed and sets answeredState, so submit latencies stay comparable with a run that has no
        // duplicates.
        const int times = o.fault == "duplicate" ? 5 : 1;
        for (int k = 0; k < times; ++k) {
            sent = Clock::now();
            auto answer = s.Call("POST", path, body, e.token);
            e.retries += answer.retries;
            if (k == 0) e.submitMs = Since(sent) * 1000.0;
            if (answer.status == 202) {
                // A second answer for the same submission must be the same entry.
                if (k == 0 || answer.body.value("state", "") == e.answeredState) {
                    e.acknowledged = true;
                    if (k == 0) e.answeredState = answer.body.value("state", "");
                } else {
                    e.failure = "a repeat was answered " + answer.body.dump();
                }
            } else if (k == 0) {
                e.failure = "submit: " + std::to_string(answer.status) + " " + answer.body.dump();
            }
        }
        const int n = ++submitted;
        // Doubling avoids rounding an odd number down: of 5 entrants the third makes the fault
        // due, since 2 * 2 is still below 5.
        if (n * 2 >= o.entrants) faultDue = true;
        std::lock_guard lock(progressMutex);
        lastSubmitAt = Since(start);
        if (n % 1000 == 0)
            std::fprintf(stderr, "hexpeg-loadtest: %d submitted at %.1f s\n", n, lastSubmitAt);
    };
    // Taken after the corpus is ready, so time spent playing matches does not make the first
    // arrivals late.
    const auto firstArrival = Clock::now();
    {
        std::vector<std::thread> clients;
        for (int c = 0; c < std::min(o.concurrency, o.entrants); ++c)
            clients.emplace_back([&] {
                // One Service for each client thread, so no connection object is shared between
                // threads.
                Service s(o, deadline);
                for (int i; (i = next++) < o.entrants && Clock::now() < deadline;) {
                    // Entrant i is due at i / rate seconds: at a rate of 50, entrant 100 comes at
                    // 2 s. The times are absolute, so a late client does not sleep and the
                    // schedule catches up instead of drifting.
                    if (o.rate > 0)
                        std::this_thread::sleep_until(
                            firstArrival + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(i / o.rate)));
                    entrantFlow(s, i);
                }
            });
        for (auto& c : clients)
            c.join();
    }
    // Frees the fault thread when fewer than half the entrants reached a submission; otherwise the
    // join further down would wait until the deadline.
    faultDue = true;
    const double submitPhase = Since(start);

    // Every verdict, or the deadline: the oldest pending first, since checks are claimed in
    // the order scores arrived.
    auto readBack = [&](Service& s, Entrant& e) {
        if (e.token.empty()) return;
        auto mine = s.Call("GET", "/v1/me/matches", "", e.token);
        if (mine.status != 200) return;
        // Counted afresh on each read, or polling twice would make one stored match look like a
        // duplicate.
        e.scoredAttempts = e.otherAttempts = 0;
        for (const auto& m : mine.body["matches"]) {
            const std::string state = m.value("state", "");
            // Abandoned and unfinished matches are not scores and go to otherAttempts. If several
            // are scored, the state and times kept are those of the last one listed.
            if (m.contains("score") && state != "abandoned" && state != "playing") {
                ++e.scoredAttempts;
                e.finalState = state;
                e.storedScore = m["score"].get<int64_t>();
                e.submittedAt = EpochOf(m.value("submitted_at", json()));
                e.checkedAt = EpochOf(m.value("checked_at", json()));
            } else {
                ++e.otherAttempts;
            }
        }
        e.finalKnown = true;
    };
    {
        // Entrants refused at submission already have their verdict and are not waited for. Mind
        // the two spellings: a submission is answered "pending", while the match list says
        // "pending check".
        std::vector<size_t> waiting;
        for (size_t i = 0; i < entrants.size(); ++i)
            if (entrants[i].acknowledged && entrants[i].answeredState == "pending")
                waiting.push_back(i);
        // A few at a time: the verdict times come from the store, so polling only has to see
        // the end, and must not take the cores the checks need.
        const int window = std::min(o.concurrency, 16);
        std::vector<std::unique_ptr<Service>> pollers;
        for (int w = 0; w < window; ++w)
            pollers.push_back(std::make_unique<Service>(o, deadline));
        auto lastReport = Clock::now();
        while (!waiting.empty() && Clock::now() < deadline) {
            // Only the front of the list is asked in a round, so at most 16 entrants leave it
            // before each half-second pause. wall_s can therefore run past the last verdict, while
            // checks_per_s uses the store's times and is not affected.
            const int n = std::min<int>(window, static_cast<int>(waiting.size()));
            std::vector<std::thread> polls;
            for (int w = 0; w < n; ++w)
                polls.emplace_back([&, w] {
                    readBack(*pollers[static_cast<size_t>(w)],
                             entrants[waiting[static_cast<size_t>(w)]]);
                });
            // The polls index into waiting by reference, so they must all have ended before
            // entries are erased from it.
            for (auto& p : polls)
                p.join();
            // A successful read that shows no scored match also ends the wait, since finalState is
            // then empty; the count below reports that entrant as lost.
            std::erase_if(waiting, [&](size_t i) {
                return entrants[i].finalKnown && entrants[i].finalState != "pending check";
            });
            if (Since(lastReport) > 10) {
                std::fprintf(stderr, "hexpeg-loadtest: %zu verdicts to come at %.0f s\n",
                             waiting.size(), Since(start));
                lastReport = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    // Must come before faultAt, faultSeconds and faultOutput are read for the result line.
    if (faultThread.joinable()) faultThread.join();

    // The store's view of every entrant, read back once more at the end.
    {
        ParallelFor(o.entrants, std::min(o.concurrency, 64), [&](int i) {
            // ParallelFor starts new threads for this call, so each of them builds one Service
            // here and uses it for all the entrants it takes.
            thread_local Service s(o, deadline);
            readBack(s, entrants[static_cast<size_t>(i)]);
        });
    }
    auto after = admin.Call("GET", "/v1/tournaments/" + std::to_string(tid), "", "");
    const int64_t entrantsAfter =
        after.status == 200 ? after.body["entrants"].get<int64_t>() : entrantsBefore;

    int entered = 0, acknowledged = 0, accepted = 0, refused = 0, pending = 0, lost = 0,
        duplicates = 0, failed = 0, refusedHonest = 0, acceptedTampered = 0, extraMatches = 0,
        retries = 0, checked = 0, wrongScore = 0;
    std::vector<double> submitMs, enterMs, beginMs;
    std::optional<double> firstCheckSubmit, lastCheck, lastSubmitStore;
    std::map<std::string, int> failures;
    for (const Entrant& e : entrants) {
        retries += e.retries;
        if (!e.token.empty()) {
            ++entered;
            enterMs.push_back(e.enterMs);
        }
        if (e.attempt != 0) beginMs.push_back(e.beginMs);
        if (!e.failure.empty()) {
            ++failed;
            // Grouped by the text before the first space, so "submit: 500 ..." and "submit: 409
            // ..." both count under "submit:".
            ++failures[e.failure.substr(0, e.failure.find(' '))];
        }
        if (!e.acknowledged) continue;
        ++acknowledged;
        submitMs.push_back(e.submitMs);
        // The service answered 202 but no scored match was read back. An entrant whose read-backs
        // all failed counts here as well.
        if (e.scoredAttempts == 0) {
            ++lost;
            continue;
        }
        // One scored match is right, so five stored for one entrant add 4.
        duplicates += e.scoredAttempts - 1;
        if (e.storedScore != e.score) ++wrongScore;
        extraMatches += e.otherAttempts;
        if (e.finalState == "accepted") {
            ++accepted;
            if (e.tamper) ++acceptedTampered;
        } else if (e.finalState == "refused") {
            ++refused;
            if (!e.tamper) ++refusedHonest;
        } else {
            ++pending;
        }
        if (e.submittedAt) lastSubmitStore = std::max(lastSubmitStore.value_or(0), *e.submittedAt);
        // Only scores that waited for a check count towards the rate; one refused at submission
        // would make the checks look faster than they are.
        if (e.answeredState == "pending" && e.checkedAt && e.submittedAt) {
            ++checked;
            firstCheckSubmit = std::min(firstCheckSubmit.value_or(1e300), *e.submittedAt);
            lastCheck = std::max(lastCheck.value_or(0), *e.checkedAt);
        }
    }
    // Runs from the first checked score's arrival to the last verdict, so it includes time when
    // the checks waited for arrivals. 200 checks over 40 s are reported as 5 per second.
    const double checkSpan = lastCheck && firstCheckSubmit ? *lastCheck - *firstCheckSubmit : 0.0;
    auto round3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    json line = {
        {"entrants", o.entrants},
        {"submitted", acknowledged},
        {"accepted", accepted},
        {"refused", refused},
        {"tampered", tampered},
        {"lost", lost},
        {"duplicates", duplicates},
        {"p50_ms", round3(Percentile(submitMs, 0.50))},
        {"p99_ms", round3(Percentile(submitMs, 0.99))},
        {"checks_per_s", checkSpan > 0 ? round3(checked / checkSpan) : 0.0},
        {"wall_s", round3(Since(start))},
        {"last_submission_to_last_verdict_s",
         lastCheck && lastSubmitStore ? round3(*lastCheck - *lastSubmitStore) : 0.0},
        {"pending", pending},
        {"refused_honest", refusedHonest},
        {"accepted_tampered", acceptedTampered},
        {"failed", failed},
        {"wrong_score", wrongScore},
        {"retries", retries},
        {"max_ms", round3(Percentile(submitMs, 1.0))},
        {"enter_p99_ms", round3(Percentile(enterMs, 0.99))},
        {"begin_p99_ms", round3(Percentile(beginMs, 0.99))},
        {"checked", checked},
        {"submit_phase_s", round3(submitPhase)},
        {"extra_entrants", entrantsAfter - entrantsBefore - entered},
        {"extra_matches", extraMatches},
        {"tournament", tid},
        {"corpus", matches.size()},
        {"corpus_distinct", corpus.DistinctMatches()},
        {"corpus_scores", corpus.DistinctScores()},
    };
    if (!failures.empty()) line["failures"] = failures;
    if (!o.fault.empty()) {
        line["fault"] = o.fault;
        if (serviceFault) {
            line["fault_at_s"] = round3(faultAt);
            line["fault_s"] = round3(faultSeconds);
            // Cuts trailing newlines. For empty output find_last_not_of gives npos, and npos + 1
            // wraps to 0, which leaves an empty note.
            line["fault_note"] = faultOutput.substr(0, faultOutput.find_last_not_of('\n') + 1);
        }
    }
    std::printf("%s\n", line.dump().c_str());
    // refused == tampered together with refusedHonest == 0 means that the tampered submissions,
    // and no others, were refused, so accepted_tampered needs no test of its own. Extra entrants
    // and matches are reported but do not fail the run.
    const bool sound = lost == 0 && duplicates == 0 && refused == tampered && pending == 0 &&
                       refusedHonest == 0 && failed == 0 && wrongScore == 0;
    return sound ? 0 : 1;
}
