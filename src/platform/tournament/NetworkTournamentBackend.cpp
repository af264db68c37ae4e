/*
 * Plays a tournament against an HTTP server without holding up the game. Calls from the main
 * thread either queue a job with Post or read the last fetched copy in shown_, and one worker
 * thread, Run, takes the jobs in order and does the requests and file access. jobsMutex_ guards
 * the queue and its flags and shownMutex_ guards the copy, while the entrant, client and request
 * ids go without a lock because the jobs alone use them. Beginning, submitting and refreshing
 * first need an entrant from EnsureEntrant. A score is written to disk before it is sent, and
 * removed once the server has settled it.
 */
#include "platform/tournament/NetworkTournamentBackend.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/app/Files.h"
#include "platform/app/System.h"
#include "platform/core/Base64.h"
#include "platform/core/Log.h"

namespace hexpeg::platform {

using nlohmann::json;

namespace {
constexpr const char* kEntrantFormat = "hexpeg-entrant";
// 65536 bytes; ReadEntrants passes it as the limit for reading the file.
constexpr std::size_t kMaxEntrantFileBytes = 1 << 16;
constexpr const char* kHeldFormat = "hexpeg-held-scores";
// A few replays of a few tens of KB each; the server takes none over 4 MB.
constexpr std::size_t kMaxHeldFileBytes = 64u << 20;
constexpr const char* kDefaultName = "Player";
constexpr int kLeaderboardTop = 10;
// Sent as the limit of the around=me query, so asking LeaderboardAround for more places than this
// cannot bring more rows.
constexpr int kAroundPlaces = 2;

// Returns the fallback for a missing key, for a value of another type such as 3.5 or "3", and for
// a j that is no object, since find then gives end(). Server replies and files can thus be read
// without exceptions.
int64_t IntOr(const json& j, const char* key, int64_t fallback = 0) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}
std::string TextOr(const json& j, const char* key, std::string fallback = {}) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}
/// A client's own id for one request: 128 random bits, in hex.
std::string NewRequestId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits and the terminating zero. The padding in %08x keeps leading zeros, so
        // 0x1f becomes 0000001f and the id is always 32 characters long.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}
// True means the request is still unsettled and may be repeated. 503 and 429 pass, while 201 and
// 404 are both final answers, so callers must still check for success themselves.
bool Passing(int status) {
    // No answer, the server or its store failing, or asked to slow down: try again later.
    return status < 0 || status >= 500 || status == 429 || status == 408;
}
}  // namespace

NetworkTournamentBackend::NetworkTournamentBackend(Options options) : options_(std::move(options)) {
    // Started in the body, not in the initializer list, because Run uses the mutex, the queue and
    // the options at once and all members are constructed by then.
    thread_ = std::thread([this] { Run(); });
    // Before anything else: a score an earlier run could not deliver.
    Post([this] { SendHeld(); });
}

NetworkTournamentBackend::~NetworkTournamentBackend() {
    {
        // Set under the lock, or the worker could test stop_ just before the change, miss the
        // notification and sleep on until its refresh interval ends.
        std::lock_guard lock(jobsMutex_);
        stop_ = true;
    }
    jobsChanged_.notify_all();
    // Waits for the job in progress, which may be inside a request until that answers or times
    // out. Queued jobs are not run.
    thread_.join();
}

// --- The main thread's side ------------------------------------------------------------------

void NetworkTournamentBackend::ShowLobby() {
    {
        // The lock ends with this block because Post takes the same mutex, which cannot be locked
        // twice by one thread.
        std::lock_guard lock(jobsMutex_);
        lobbyShown_ = true;
    }
    // Fetches once right away; lobbyShown_ then makes Run repeat it at each idle interval.
    Post([this] { RefreshShown(); });
}

// Stops only the periodic refresh. Jobs already queued still run.
void NetworkTournamentBackend::Close() {
    std::lock_guard lock(jobsMutex_);
    lobbyShown_ = false;
}

// Returns at once with an answer that the job fills in later. Caller and job share ownership, so
// the answer stays valid if either lets go of it first.
std::shared_ptr<PendingAnswer<MatchGrant>> NetworkTournamentBackend::RequestMatch() {
    auto answer = std::make_shared<PendingAnswer<MatchGrant>>();
    Post([this, answer] {
        MatchGrant grant;
        bool final = false;
        if (!EnsureEntrant(grant.reason, final) || !FetchTournament(grant.reason, final)) {
            grant.final = final;
            answer->Complete(grant);
            return;
        }
        // The same id on every try until an answer comes: a lost one spends no attempt.
        if (beginRequest_.empty()) beginRequest_ = NewRequestId();
        const Reply r =
            Call("POST", "/v1/tournaments/" + std::to_string(tournamentId_) + "/matches",
                 {{"request", beginRequest_}, {"build", System::VersionString()}});
        // A settled reply frees the id, so the next request asks for a new match. After a timeout
        // or a 503 it stays, and the next try repeats the same request.
        if (!Passing(r.status)) beginRequest_.clear();
        if (r.status == 201) {
            grant.ok = true;
            grant.match.id = IntOr(r.body, "match");
            // Not read through IntOr, whose int64_t cannot hold a seed in the upper half of the
            // unsigned 64-bit range.
            grant.match.seed = r.body.value("seed", uint64_t{0});
            grant.match.attempt = IntOr(r.body, "attempt");
            grant.match.gameParameters = {
                {"Match Time", std::to_string(IntOr(r.body, "match_seconds"))},
                {"Balls", std::to_string(IntOr(r.body, "balls"))},
                {kProvedByParameter, "server"}};
        } else {
            grant.reason = "no match was begun: " + Describe(r);
            grant.final = !Passing(r.status);
        }
        // Completed before the refresh, so the player does not wait for the further requests
        // RefreshShown makes.
        answer->Complete(grant);
        RefreshShown();
    });
    return answer;
}

// Always a final refusal, since the server judges a score by its replay. Scores for this backend
// go through SubmitLater.
SubmitOutcome NetworkTournamentBackend::SubmitScore(const TournamentMatch&, int32_t) {
    return {false, "score refused: there is no replay of the match to send with it", true};
}

std::shared_ptr<PendingAnswer<SubmitOutcome>> NetworkTournamentBackend::SubmitLater(
    const TournamentMatch& match, int32_t score, const std::string& replay) {
    auto answer = std::make_shared<PendingAnswer<SubmitOutcome>>();
    // Match, score and replay are captured by value, because the job runs after the caller's
    // references may have gone.
    Post([this, answer, match, score, replay] {
        answer->Complete(Submit(match, score, replay));
        RefreshShown();
    });
    return answer;
}

void NetworkTournamentBackend::AbortMatch(const TournamentMatch& match) {
    // Only the attempt number is needed, so it is copied alone. The null json makes CallAs send an
    // empty body.
    Post([this, attempt = match.attempt] {
        const Reply r = Call("POST", "/v1/matches/" + std::to_string(attempt) + "/abort", json{});
        // The server abandons a match left playing on its own, later: nothing is lost.
        if (r.status != 200)
            Log::Warning("Tournament server: the abort was not taken: " + Describe(r));
        RefreshShown();
    });
}

// Computed from the last refresh, and only over accepted scores: with 900 accepted and 1200 still
// pending the best is 900. Empty when none is accepted.
std::optional<int32_t> NetworkTournamentBackend::BestScore() {
    std::lock_guard lock(shownMutex_);
    std::optional<int32_t> best;
    for (const MatchEntry& m : shown_.matches)
        if (m.state == ScoreState::Accepted && (!best || m.score > *best)) best = m.score;
    return best;
}

// The matches are kept newest first, so the first accepted ones are the latest. A count of zero or
// less gives an empty list.
std::vector<ScoreRecord> NetworkTournamentBackend::RecentScores(int count) {
    std::lock_guard lock(shownMutex_);
    std::vector<ScoreRecord> out;
    for (const MatchEntry& m : shown_.matches)
        if (m.state == ScoreState::Accepted && static_cast<int>(out.size()) < count)
            out.push_back({m.matchId, 0, m.score, m.timeMs});
    return out;
}

Standing NetworkTournamentBackend::StandingOf(int32_t score) {
    std::lock_guard lock(shownMutex_);
    const auto entrants = static_cast<int>(shown_.entrants);
    // The server's own rank is preferred, but it holds only if the player's row carries this very
    // score.
    for (const LeaderboardRow& r : shown_.around)
        if (r.you && r.score == score) return {r.rank, entrants};
    // Otherwise counted from the rows at hand, which is exact while the score is among them.
    int above = 0;
    // Only strictly higher scores count, so equal ones share a place: with others at 900, 800 and
    // 800, a score of 800 has one above it and ranks 2. The player's own row is left out, as an
    // earlier best does not push a new score down.
    for (const LeaderboardRow& r : shown_.top)
        if (r.score > score && !r.you) ++above;
    return {1 + above, entrants};
}

std::vector<MatchEntry> NetworkTournamentBackend::RecentMatches(int count) {
    std::lock_guard lock(shownMutex_);
    // A negative count is raised to 0 before it becomes unsigned; -1 would otherwise turn into a
    // huge size and return the whole list.
    const auto n = std::min<std::size_t>(shown_.matches.size(), std::max(count, 0));
    return {shown_.matches.begin(), shown_.matches.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Can return no more than the last refresh fetched, which asks for kLeaderboardTop rows.
std::vector<LeaderboardRow> NetworkTournamentBackend::Leaderboard(int count) {
    std::lock_guard lock(shownMutex_);
    const auto n = std::min<std::size_t>(shown_.top.size(), std::max(count, 0));
    return {shown_.top.begin(), shown_.top.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<LeaderboardRow> NetworkTournamentBackend::LeaderboardAround(int places) {
    std::lock_guard lock(shownMutex_);
    const auto you = std::find_if(shown_.around.begin(), shown_.around.end(),
                                  [](const LeaderboardRow& r) { return r.you; });
    // Without a row marked as the player's there is no centre to cut around, so the list is empty.
    if (you == shown_.around.end()) return {};
    const auto from = std::max(shown_.around.begin(), you - places);
    const auto to = std::min(shown_.around.end(), you + places + 1);
    return {from, to};
}

std::optional<TournamentInfo> NetworkTournamentBackend::Tournament() {
    std::lock_guard lock(shownMutex_);
    return shown_.tournament;
}

std::string NetworkTournamentBackend::status() {
    std::lock_guard lock(shownMutex_);
    return shown_.status;
}

// Grows with each write to shown_, so a screen can compare it with the value it last drew. Code
// that changes shown_ must raise it under the same lock, or the change goes unnoticed.
uint64_t NetworkTournamentBackend::revision() {
    std::lock_guard lock(shownMutex_);
    return shown_.revision;
}

// Waits until the queue is empty and no job is running, or the backend is stopping. It must not be
// called from a job, which would wait for its own busy_ to clear.
void NetworkTournamentBackend::Drain() {
    std::unique_lock lock(jobsMutex_);
    jobsChanged_.wait(lock, [&] { return stop_ || (jobs_.empty() && !busy_); });
}

// --- The worker's side -----------------------------------------------------------------------

void NetworkTournamentBackend::Post(std::function<void()> job) {
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    // Wakes all waiters, because Drain and AwaitCheck sleep on the same condition variable as Run
    // and a single wake-up could go to the wrong one.
    jobsChanged_.notify_all();
}

void NetworkTournamentBackend::Run() {
    const auto refreshEvery = std::chrono::duration<double>(options_.refreshSeconds);
    // Held through the whole loop except while a job runs, so the queue, stop_, lobbyShown_ and
    // busy_ are read and changed together.
    std::unique_lock lock(jobsMutex_);
    for (;;) {
        // False only when the interval passed with no job and no stop. The wait starts afresh
        // after each job, so the refresh interval counts from the end of the last one.
        const bool woken =
            jobsChanged_.wait_for(lock, refreshEvery, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) break;
        std::function<void()> job;
        if (woken) {
            job = std::move(jobs_.front());
            jobs_.pop_front();
        } else if (lobbyShown_) {
            job = [this] { RefreshShown(); };
        } else {
            continue;
        }
        // Set before the lock is released: the job has already left the queue, and Drain would
        // otherwise take the empty queue for finished work.
        busy_ = true;
        // Jobs run unlocked because they can block on the network, which would hold up every Post,
        // and because AwaitCheck locks this mutex itself.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        jobsChanged_.notify_all();
    }
    // Answers still owed are dropped with their jobs: the game is closing, and a score not
    // sent is still the game's to submit on its next run of the match (the server abandons it).
    jobs_.clear();
    jobsChanged_.notify_all();
}

// Sends as the current entrant. Requests made before there is one, and those that need none, pass
// withToken as false.
NetworkTournamentBackend::Reply NetworkTournamentBackend::Call(const std::string& method,
                                                               const std::string& path,
                                                               const json& body, bool withToken) {
    return CallAs(withToken ? token_ : std::string(), method, path, body);
}

// Takes the token as an argument so that SendHeld can deliver a score for an entrant other than
// the current one. An empty token sends no Authorization header.
NetworkTournamentBackend::Reply NetworkTournamentBackend::CallAs(const std::string& token,
                                                                 const std::string& method,
                                                                 const std::string& path,
                                                                 const json& body) {
    // Made on the first request and then reused, so that keep-alive can spare a new connection for
    // each call.
    if (!client_) {
        client_ = std::make_unique<httplib::Client>(options_.url);
        const auto seconds = static_cast<time_t>(options_.timeoutSeconds);
        // The fraction goes on as microseconds: a timeout of 2.5 becomes 2 seconds and 500000
        // microseconds.
        const auto micros = static_cast<time_t>((options_.timeoutSeconds - seconds) * 1e6);
        client_->set_connection_timeout(seconds, micros);
        client_->set_read_timeout(seconds, micros);
        client_->set_write_timeout(seconds, micros);
        client_->set_keep_alive(true);
    }
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::Result res =
        method == "GET"
            ? client_->Get(path, headers)
            : client_->Post(path, headers, body.is_null() ? "" : body.dump(), "application/json");
    Reply reply;
    // No HTTP answer came at all, so only the error text is filled in and the status is left as it
    // was initialised.
    if (!res) {
        reply.error = httplib::to_string(res.error());
        return reply;
    }
    reply.status = res->status;
    // Parsing without exceptions gives a discarded value for a body that is not JSON, such as a
    // proxy's HTML page. An empty object takes its place, so lookups fall back to their defaults;
    // value() would throw on a discarded one.
    reply.body = json::parse(res->body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = json::object();
    return reply;
}

// Uses the server's own message if the body has one, or else the bare code, such as HTTP 404.
std::string NetworkTournamentBackend::Describe(const Reply& r) {
    if (r.status < 0) return "no answer from the tournament server (" + r.error + ")";
    const std::string message = TextOr(r.body, "message", "HTTP " + std::to_string(r.status));
    if (r.status >= 500) return "the tournament server is unavailable: " + message;
    return message;
}

void NetworkTournamentBackend::SetStatus(const std::string& status) {
    std::lock_guard lock(shownMutex_);
    // An unchanged status leaves the revision alone, so repeated failures while offline do not
    // look like news.
    if (shown_.status == status) return;
    shown_.status = status;
    ++shown_.revision;
}

// The result is an object in every case, so callers can look up keys without checking. A file that
// cannot be read gives an empty one without a log line, while a file of the wrong format is
// logged.
json NetworkTournamentBackend::ReadEntrants() {
    std::string text, error;
    if (ReadRegularFile(options_.entrantPath, kMaxEntrantFileBytes, text, error) != ReadStatus::Ok)
        return json::object();
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || TextOr(doc, "format") != kEntrantFormat) {
        Log::Warning("Entrant file " + options_.entrantPath + " is not one; a new entrant is made");
        return json::object();
    }
    return doc;
}

// Takes the first usable entry for this server and for tournamentId_, which callers set
// beforehand; 0 would match any tournament. The members change only when an entry fits, so a false
// return leaves them as they were.
bool NetworkTournamentBackend::LoadEntrant() {
    const json doc = ReadEntrants();
    const auto list = doc.find("entrants");
    if (list == doc.end() || !list->is_array()) return false;
    for (const json& e : *list) {
        if (!e.is_object() || TextOr(e, "server") != options_.url) continue;
        const int64_t tournament = IntOr(e, "tournament");
        if (tournamentId_ != 0 && tournament != tournamentId_) continue;
        const std::string token = TextOr(e, "token");
        if (token.empty() || IntOr(e, "entrant") <= 0) continue;
        tournamentId_ = tournament;
        entrantId_ = IntOr(e, "entrant");
        token_ = token;
        // The entry's own name comes first, then the one kept for the whole file, then the
        // default.
        name_ = TextOr(e, "name", TextOr(doc, "name", kDefaultName));
        return true;
    }
    return false;
}

void NetworkTournamentBackend::SaveEntrant() {
    // Entrants of other servers and tournaments are kept beside this one.
    // The player's name, for the entrants entered later.
    json doc = {
        {"format", kEntrantFormat}, {"version", 1}, {"name", name_}, {"entrants", json::array()}};
    // Read before writing because ReplaceFile is given the whole new content. The old entry for
    // this server and tournament is skipped while copying, so the one added below replaces it
    // instead of doubling it.
    const json old = ReadEntrants();
    if (old.contains("entrants") && old["entrants"].is_array())
        for (const json& e : old["entrants"])
            if (e.is_object() &&
                !(TextOr(e, "server") == options_.url && IntOr(e, "tournament") == tournamentId_))
                doc["entrants"].push_back(e);
    doc["entrants"].push_back({{"server", options_.url},
                               {"tournament", tournamentId_},
                               {"entrant", entrantId_},
                               {"name", name_},
                               {"token", token_}});
    std::string error;
    // The token is a secret: the file is the user's alone.
    if (!ReplaceFile(options_.entrantPath, doc.dump(2) + "\n", 0600, error))
        Log::Warning("Entrant file " + options_.entrantPath + " not written: " + error +
                     " (this run plays on; the next enters again)");
}

// On true, the tournament, entrant and token are set and later requests can use them. A token
// already in memory ends it at once, so files and server are consulted only until the first
// success. On false, why holds the reason and final tells whether trying again is pointless.
bool NetworkTournamentBackend::EnsureEntrant(std::string& why, bool& final) {
    if (!token_.empty()) return true;
    if (options_.tournament) tournamentId_ = *options_.tournament;
    // 0 stands for no tournament chosen yet, which is the case only if the options name none and
    // no earlier call settled on one.
    if (tournamentId_ == 0) {
        const Reply list = Call("GET", "/v1/tournaments", nullptr, false);
        if (list.status != 200) {
            why = "the tournaments could not be listed: " + Describe(list);
            final = !Passing(list.status);
            SetStatus(why);
            return false;
        }
        // A tournament the file has entered and that is open still comes first.
        std::vector<int64_t> open;
        for (const json& t : list.body.value("tournaments", json::array()))
            if (t.is_object() && t.value("open", false)) open.push_back(IntOr(t, "id"));
        // final is not touched, so callers that start it as false may ask again later, when a
        // tournament may have opened.
        if (open.empty()) {
            why = "no tournament is open on the server";
            SetStatus(why);
            return false;
        }
        for (const int64_t id : open) {
            tournamentId_ = id;
            if (LoadEntrant()) return true;
        }
        // The loop leaves tournamentId_ at the last id it tried. With 4 and 7 open and neither
        // entered before, it ends at 7, and this sets it back to 4.
        tournamentId_ = open.front();
    } else if (LoadEntrant()) {
        return true;
    }
    std::string name = options_.entrantName;
    if (name.empty()) name = TextOr(ReadEntrants(), "name", kDefaultName);
    // The same id on every try at this tournament: a lost answer makes no second entrant.
    if (enterRequest_.empty() || enterRequestTournament_ != tournamentId_) {
        enterRequest_ = NewRequestId();
        enterRequestTournament_ = tournamentId_;
    }
    const Reply r = Call("POST", "/v1/tournaments/" + std::to_string(tournamentId_) + "/entrants",
                         {{"name", name}, {"request", enterRequest_}}, false);
    // Cleared on any settled answer, including success. It stays after a lost one, so that the
    // repeat is recognisable as the same request.
    if (!Passing(r.status)) enterRequest_.clear();
    if (r.status != 201) {
        why = "the tournament could not be entered: " + Describe(r);
        final = !Passing(r.status);
        SetStatus(why);
        // A tournament fixed by the options is kept. One picked from the list is forgotten, since
        // it may have closed by the next try.
        if (!options_.tournament) tournamentId_ = 0;  // looked for again next time
        return false;
    }
    entrantId_ = IntOr(r.body, "entrant");
    token_ = TextOr(r.body, "token");
    name_ = TextOr(r.body, "name", name);
    // Saved straight away, so that the next run finds this token and does not enter the tournament
    // again.
    SaveEntrant();
    Log::Info("Tournament server: entered tournament " + std::to_string(tournamentId_) +
              " as entrant " + std::to_string(entrantId_));
    return true;
}

// Fails either because the tournament cannot be read or because its rules differ from this game's.
// It needs tournamentId_, so EnsureEntrant has to come first.
bool NetworkTournamentBackend::FetchTournament(std::string& why, bool& final) {
    const Reply r = Call("GET", "/v1/tournaments/" + std::to_string(tournamentId_), nullptr, false);
    if (r.status != 200) {
        why = "the tournament could not be read: " + Describe(r);
        final = !Passing(r.status);
        return false;
    }
    TournamentInfo info{TextOr(r.body, "name"),
                        IntOr(r.body, "seconds_left"),
                        static_cast<int>(IntOr(r.body, "match_seconds")),
                        static_cast<int>(IntOr(r.body, "balls")),
                        IntOr(r.body, "entrants"),
                        name_};
    {
        // Published before the rules are compared, so the screens can show a tournament even if
        // this game cannot play it.
        std::lock_guard lock(shownMutex_);
        shown_.tournament = info;
        ++shown_.revision;
    }
    // Both values must match exactly: a game set to 120 seconds refuses a 90-second tournament
    // even with the same number of balls. The refusal is final, as asking again changes neither
    // side.
    if (info.matchSeconds != options_.matchSeconds || info.balls != options_.balls) {
        why = "this game plays matches of " + std::to_string(options_.matchSeconds) + " s with " +
              std::to_string(options_.balls) + " balls; \"" + info.name + "\" plays " +
              std::to_string(info.matchSeconds) + " s with " + std::to_string(info.balls) +
              " balls, which this version cannot play";
        final = true;
        SetStatus(why);
        return false;
    }
    return true;
}

void NetworkTournamentBackend::RefreshShown() {
    // Held scores that met a passing failure get another try here, so each refresh also serves as
    // their retry.
    if (heldToSend_) SendHeld();
    std::string why;
    bool final = false;
    if (!EnsureEntrant(why, final)) return;
    if (!FetchTournament(why, final)) {
        // A final failure over the rules has already set its own status, which the offline text
        // would hide.
        if (!final) SetStatus("offline: " + why);
        return;
    }
    const std::string board = "/v1/tournaments/" + std::to_string(tournamentId_) + "/leaderboard";
    const Reply top =
        Call("GET", board + "?limit=" + std::to_string(kLeaderboardTop), nullptr, false);
    const Reply around = Call("GET", board + "?around=me&limit=" + std::to_string(kAroundPlaces));
    const Reply mine = Call("GET", "/v1/me/matches");
    // All three replies must be good before anything is replaced. If one fails, the old tables
    // stay up with an offline status.
    for (const Reply* r : {&top, &around, &mine})
        if (r->status != 200) {
            SetStatus("offline: " + Describe(*r));
            return;
        }
    // Rows that are not objects are skipped, and the player's own row is found by entrant id
    // because names need not be unique.
    auto rows = [&](const Reply& r) {
        std::vector<LeaderboardRow> out;
        for (const json& row : r.body.value("rows", json::array()))
            if (row.is_object())
                out.push_back({static_cast<int>(IntOr(row, "rank")), TextOr(row, "name"),
                               static_cast<int32_t>(IntOr(row, "score")), 0,
                               IntOr(row, "entrant") == entrantId_});
        return out;
    };
    std::vector<MatchEntry> matches;
    const json list = mine.body.value("matches", json::array());
    // Newest first, by attempt: the platform's own key for a match.
    for (const json& m : list) {
        const std::string state = TextOr(m, "state");
        const std::string reason = TextOr(m, "reason");
        // Starts as Playing, and a state not listed below stays so. An abandoned match counts as
        // Aborted only if the server gives "aborted" as the reason.
        MatchEntry e{IntOr(m, "attempt"), ScoreState::Playing,
                     static_cast<int32_t>(IntOr(m, "score")), reason, 0};
        if (state == "accepted")
            e.state = ScoreState::Accepted;
        else if (state == "pending check")
            e.state = ScoreState::Pending, e.reason = "pending check";
        else if (state == "refused")
            e.state = ScoreState::Refused;
        else if (state == "abandoned")
            e.state = reason == "aborted" ? ScoreState::Aborted : ScoreState::Abandoned;
        matches.push_back(e);
    }
    // Locked only now that the requests are done, so readers on the main thread never wait for the
    // network. The tables change under one lock and so come from the same refresh.
    std::lock_guard lock(shownMutex_);
    shown_.top = rows(top);
    shown_.around = rows(around);
    shown_.entrants = IntOr(top.body, "entrants");
    shown_.matches = std::move(matches);
    shown_.status.clear();
    ++shown_.revision;
}

// Holds the score on disk, sends it, and then either returns the server's verdict or waits for its
// check. An outcome marked final means sending again will not help; one not marked final leaves
// the score open for another try.
SubmitOutcome NetworkTournamentBackend::Submit(const TournamentMatch& match, int32_t score,
                                               const std::string& replay) {
    std::string why;
    bool final = false;
    if (!EnsureEntrant(why, final)) return {false, "score not stored yet: " + why, final};
    // Marks the attempt as this run's, so that SendHeld leaves its held copy alone and the score
    // is not sent from two places.
    ownAttempts_.insert(match.attempt);
    // Kept on disk before it is sent: a game killed before the server has it sends it next time.
    Hold(match, score, replay);
    const Reply r = Call("POST", "/v1/matches/" + std::to_string(match.attempt) + "/submission",
                         {{"score", score}, {"replay", EncodeBase64(replay)}});
    // Returns before Release, so the copy on disk outlives a failure that may pass.
    if (Passing(r.status)) {
        SetStatus("offline: " + Describe(r));
        return {false, "score not stored yet: " + Describe(r)};
    }
    // The server has it, or refuses it for good: nothing is left to send.
    Release(match.attempt);
    if (r.status != 202) return {false, "score refused: " + Describe(r), true};
    const std::string state = TextOr(r.body, "state");
    if (state == "accepted") return {};
    if (state == "refused") return {false, "score refused: " + TextOr(r.body, "reason"), true};
    // Neither accepted nor refused yet, so the verdict has to be asked for.
    return AwaitCheck(match.attempt, score);
}

// Polls the player's match list until the attempt is settled, the wait runs out or the backend
// stops. Running out is not a refusal: the outcome is not marked final and carries the last error
// seen. An accepted state counts as success only with the same score.
SubmitOutcome NetworkTournamentBackend::AwaitCheck(int64_t attempt, int32_t score) {
    // The server holds the score now; its check re-runs the replay, which takes a while.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.checkWaitSeconds);
    std::string last = "the server's check has not finished";
    // The steady clock is used so that a change of the system time neither cuts the wait short nor
    // stretches it.
    while (std::chrono::steady_clock::now() < deadline) {
        const Reply r = Call("GET", "/v1/me/matches");
        if (r.status == 200) {
            for (const json& m : r.body.value("matches", json::array())) {
                if (IntOr(m, "attempt") != attempt) continue;
                const std::string state = TextOr(m, "state");
                if (state == "accepted" && IntOr(m, "score") == score) return {};
                if (state == "refused" || state == "abandoned" || state == "accepted")
                    return {false, "score refused: " + TextOr(m, "reason", state), true};
            }
        } else {
            last = Describe(r);
        }
        std::unique_lock lock(jobsMutex_);
        // Serves as a 250 ms pause that shutdown can interrupt. A Post also wakes it, but the
        // predicate tests only stop_, so the pause goes on.
        if (jobsChanged_.wait_for(lock, std::chrono::milliseconds(250), [&] { return stop_; }))
            break;
    }
    return {false, "score not checked yet: " + last};
}

// --- Scores held until the server has them ---------------------------------------------------

json NetworkTournamentBackend::ReadHeld() {
    std::string text, error;
    const ReadStatus read = ReadRegularFile(HeldPath(), kMaxHeldFileBytes, text, error);
    // No file is the normal state when nothing is held, so it is not logged.
    if (read == ReadStatus::Missing) return json::array();
    const json doc = read == ReadStatus::Ok ? json::parse(text, nullptr, false) : json();
    // The key is checked before it is indexed, because operator[] on a const json must not be used
    // with a missing key. A failed read or parse also ends up here, as neither gives an object.
    if (!doc.is_object() || TextOr(doc, "format") != kHeldFormat || !doc.contains("scores") ||
        !doc["scores"].is_array()) {
        Log::Warning("Held scores " + HeldPath() + " cannot be read" +
                     (error.empty() ? std::string() : ": " + error));
        return json::array();
    }
    return doc["scores"];
}

void NetworkTournamentBackend::WriteHeld(const json& scores) {
    std::string error;
    // An empty list removes the file instead of writing an empty one. ENOENT is no failure, since
    // the file is then already gone.
    if (scores.empty()) {
        if (std::remove(HeldPath().c_str()) != 0 && errno != ENOENT)
            Log::Warning("Held scores " + HeldPath() + " not removed");
        return;
    }
    const json doc = {{"format", kHeldFormat}, {"version", 1}, {"scores", scores}};
    if (!ReplaceFile(HeldPath(), doc.dump() + "\n", 0600, error))
        Log::Warning("Held scores " + HeldPath() + " not written: " + error +
                     " (a game killed before the server has the score loses it)");
}

// Needs the entrant to be set, because its id and tournament are what SendHeld later uses to find
// the token. At most one entry per server and attempt is written: a different score for the same
// attempt replaces the old one.
void NetworkTournamentBackend::Hold(const TournamentMatch& match, int32_t score,
                                    const std::string& replay) {
    json scores = ReadHeld();
    json kept = json::array();
    for (const json& h : scores) {
        const bool same =
            TextOr(h, "server") == options_.url && IntOr(h, "attempt") == match.attempt;
        if (same && IntOr(h, "score") == score) return;  // a retry: held already
        if (!same) kept.push_back(h);
    }
    // The replay is stored as Base64 because it may hold any bytes, and dump throws on text that
    // is not valid UTF-8.
    kept.push_back({{"server", options_.url},
                    {"tournament", tournamentId_},
                    {"entrant", entrantId_},
                    {"attempt", match.attempt},
                    {"score", score},
                    {"replay", EncodeBase64(replay)}});
    WriteHeld(kept);
}

// Matches the server as well as the attempt, since another server may use the same attempt number.
void NetworkTournamentBackend::Release(int64_t attempt) {
    json scores = ReadHeld();
    const auto before = scores.size();
    scores.erase(std::remove_if(scores.begin(), scores.end(),
                                [&](const json& h) {
                                    return TextOr(h, "server") == options_.url &&
                                           IntOr(h, "attempt") == attempt;
                                }),
                 scores.end());
    // Skips the write if nothing was removed.
    if (scores.size() != before) WriteHeld(scores);
}

// Delivers what earlier runs left behind. It gathers in kept the scores that must stay and drops
// those the server took or refused.
void NetworkTournamentBackend::SendHeld() {
    // Cleared first and set again only by a passing failure, so RefreshShown does not keep
    // retrying scores that wait for another reason.
    heldToSend_ = false;
    const json scores = ReadHeld();
    if (scores.empty()) return;
    const json entrants = ReadEntrants().value("entrants", json::array());
    json kept = json::array();
    for (const json& h : scores) {
        const int64_t attempt = IntOr(h, "attempt");
        // Another server's wait for a run against it; this run's own are the platform's.
        if (!h.is_object() || TextOr(h, "server") != options_.url || ownAttempts_.count(attempt)) {
            kept.push_back(h);
            continue;
        }
        // Looked up in the file and not taken from token_, because this can run before
        // EnsureEntrant and the score may belong to an entrant of another tournament.
        std::string token;
        for (const json& e : entrants)
            if (e.is_object() && TextOr(e, "server") == options_.url &&
                IntOr(e, "tournament") == IntOr(h, "tournament") &&
                IntOr(e, "entrant") == IntOr(h, "entrant"))
                token = TextOr(e, "token");
        const std::string what = "Tournament server: held score " +
                                 std::to_string(IntOr(h, "score")) + " of match " +
                                 std::to_string(attempt) + " of an earlier run ";
        if (token.empty()) {
            // Kept: the entrant file may come back, and a score is never thrown away on a guess.
            Log::Warning(what + "not sent: the entrant file has no token for its entrant");
            kept.push_back(h);
            continue;
        }
        // The replay goes out as it was stored; Hold has already encoded it, and encoding it again
        // would spoil it.
        const Reply r =
            CallAs(token, "POST", "/v1/matches/" + std::to_string(attempt) + "/submission",
                   {{"score", IntOr(h, "score")}, {"replay", TextOr(h, "replay")}});
        if (Passing(r.status)) {
            Log::Warning(what + "not sent yet: " + Describe(r));
            heldToSend_ = true;
            kept.push_back(h);
        } else if (r.status == 202) {
            Log::Info(what + "sent (" + TextOr(r.body, "state") + ")");
        } else {
            Log::Warning(what + "refused: " + Describe(r));
        }
    }
    // kept only ever loses entries, so an equal size means the same list and the file can stay as
    // it is.
    if (kept.size() != scores.size()) WriteHeld(kept);
}

}  // namespace hexpeg::platform
