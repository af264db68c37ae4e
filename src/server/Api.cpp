/*
 * Maps HTTP routes onto TournamentService calls and turns what they return or throw into
 * responses: JSON for the API, HTML for the standings page. The constructor registers the routes,
 * each wrapped in a guard that catches exceptions and can record times. Routes that act for an
 * entrant first authenticate the bearer token and then draw on that entrant's request allowance.
 * Start binds the port and runs the accept loop on its own thread, Stop ends the loop and joins
 * that thread, and Wait polls until the loop is over.
 */
#include "server/Api.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <thread>

#include "server/ApiError.h"
#include "server/ReplayChecks.h"
#include "server/Tokens.h"

namespace hexpeg::server {

using nlohmann::json;

namespace {

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& code,
               const std::string& message) {
    SendJson(res, status, {{"error", code}, {"message", message}});
}

// A missing header and another scheme both give an empty string, so callers see one "no token"
// case. The match is exact: "bearer abc" in lower case counts as no token.
std::string BearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    return header.starts_with(prefix) ? header.substr(prefix.size()) : std::string();
}

// The route patterns let only digits through, so what fails here is an id too large for 64 bits,
// such as 9223372036854775808. No such id can exist, hence 404 and not 400.
int64_t PathId(const httplib::Request& req, int index) {
    try {
        return std::stoll(req.matches[index].str());
    } catch (const std::exception&) {
        throw ApiError(404, "not_found", "no such id");
    }
}

json Body(const httplib::Request& req) {
    // An empty body stands for an empty object, so a POST with nothing to say need not send "{}".
    if (req.body.empty()) return json::object();
    try {
        return json::parse(req.body);
    } catch (const json::parse_error& e) {
        throw ApiError(400, "malformed_json", std::string("the body is not JSON: ") + e.what());
    }
}

// A missing parameter takes the fallback. One that does not begin with a number, or does not fit
// an int, is refused with 400. The range is not checked here: a negative offset or a huge limit
// reaches the service as it is.
int QueryInt(const httplib::Request& req, const char* name, int fallback) {
    if (!req.has_param(name)) return fallback;
    try {
        return std::stoi(req.get_param_value(name));
    } catch (const std::exception&) {
        throw ApiError(400, "bad_query", std::string("\"") + name + "\" must be a number");
    }
}

/// "POST /v1/matches/N/submission": the route a request took, its ids left out.
std::string RouteOf(const httplib::Request& req) {
    std::string route = req.method + " ";
    for (size_t i = 0; i < req.path.size(); ++i) {
        // The cast matters: isdigit is undefined for negative values, which a plain char holding a
        // non-ASCII byte can have.
        if (!std::isdigit(static_cast<unsigned char>(req.path[i]))) {
            route += req.path[i];
        } else if (i == 0 || !std::isdigit(static_cast<unsigned char>(req.path[i - 1]))) {
            // Only the first digit of a run adds an N, so ids 7 and 1234 fall under the same route
            // and the timings do not grow a key for each id.
            route += 'N';
        }
    }
    return route;
}

// Makes text fit for HTML content and quoted attributes. It reads the input once and writes to a
// separate string, so the ampersands it adds are not escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// service and checks are kept by reference and pointer, so both must outlive this object; checks
// may be null. options is moved from in the initialiser list, which is why the body reads
// options_.
Api::Api(TournamentService& service, ReplayChecks* checks, Options options)
    : service_(service),
      checks_(checks),
      options_(std::move(options)),
      http_(std::make_unique<httplib::Server>()) {
    auto& http = *http_;
    http.set_payload_max_length(options_.maxBodyBytes);
    // A request mostly waits on the store, and a kept-alive connection holds its thread while
    // idle: more threads than cores, so a few slow ones do not queue the rest.
    const size_t threads = static_cast<size_t>(std::max(1, options_.threads));
    // The server calls this when it starts listening, after the constructor has returned, so the
    // count is captured by value. An option of zero or less still gives one worker.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // A body means that a handler has already written its own error; only bare errors from the
        // HTTP library are filled in below.
        if (!res.body.empty()) return;
        // The HTTP library holds form-encoded bodies to 8 KB whatever the limit above says.
        const bool form =
            req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
        switch (res.status) {
            case 413:
                SendError(res, 413, "body_too_large",
                          form ? "a form-encoded body is held to 8 KB: send the body as JSON "
                                 "with Content-Type: application/json"
                               : "the body is larger than the server takes");
                break;
            case 404:
                SendError(res, 404, "not_found", "no such address");
                break;
            case 400:
                SendError(res, 400, "bad_request",
                          "the request is malformed (a POST needs a Content-Length)");
                break;
            default:
                // Other statuses keep their number in the code: 414 becomes "http_414".
                SendError(res, res.status, "http_" + std::to_string(res.status),
                          "the request was refused");
        }
    });

    // Every handler answers JSON; refusals name the problem and change nothing.
    auto guard = [this](auto handler) {
        // The handler is copied into the returned function, since the server keeps that function
        // long after the constructor ends.
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            const auto start = std::chrono::steady_clock::now();
            // Cleared first, so stage times left by an earlier request are not counted in this
            // one.
            CurrentStageTimes() = {};
            try {
                handler(req, res);
            } catch (const ApiError& e) {
                // An ApiError carries its own status, code and text, and these go to the client as
                // they are. The std::exception case must stay last, or it would catch the more
                // specific errors that derive from it.
                SendError(res, e.status, e.code, e.what());
            } catch (const StoreUnavailable&) {
                res.set_header("Retry-After", "2");
                SendError(res, 503, "store_unavailable", "the store is unavailable; try again");
            } catch (const std::exception& e) {
                // The detail goes to stderr alone; the client gets a fixed message that tells
                // nothing about the inside of the server.
                std::fprintf(stderr, "hexpeg-server: %s %s: %s\n", req.method.c_str(),
                             req.path.c_str(), e.what());
                SendError(res, 500, "internal", "the server failed on this request");
            }
            // Sits after the catch blocks, so refused and failed requests are timed too.
            if (options_.timings)
                timings_.Record(RouteOf(req),
                                std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count(),
                                CurrentStageTimes());
        };
    };
    auto entrant = [this](const httplib::Request& req) {
        // Authentication comes first because the allowance is kept under the entrant's id. A throw
        // from either step leaves the route's handler at once, and the guard turns it into the
        // answer.
        Entrant e = service_.Authenticate(BearerToken(req));
        if (!AllowEntrant(e.id))
            throw ApiError(429, "too_many_requests", "too many requests; slow down");
        return e;
    };

    http.Get("/v1/health", guard([](const httplib::Request&, httplib::Response& res) {
                 SendJson(res, 200, {{"ok", true}});
             }));
    http.Post(
        "/v1/tournaments", guard([this](const httplib::Request& req, httplib::Response& res) {
            // An empty adminToken option closes this route to everyone. Without that test, a
            // request with no bearer token would be compared as empty against empty.
            if (options_.adminToken.empty() || !SameSecret(BearerToken(req), options_.adminToken))
                throw ApiError(401, "not_admin", "creating a tournament needs the admin token");
            SendJson(res, 201, service_.CreateTournament(Body(req)));
        }));
    http.Get("/v1/tournaments", guard([this](const httplib::Request&, httplib::Response& res) {
                 SendJson(res, 200, service_.ListTournaments());
             }));
    http.Get(R"(/v1/tournaments/(\d+))",
             guard([this](const httplib::Request& req, httplib::Response& res) {
                 SendJson(res, 200, service_.GetTournament(PathId(req, 1)));
             }));
    http.Post(R"(/v1/tournaments/(\d+)/entrants)",
              guard([this](const httplib::Request& req, httplib::Response& res) {
                  SendJson(res, 201, service_.Enter(PathId(req, 1), Body(req)));
              }));
    http.Post(R"(/v1/tournaments/(\d+)/matches)",
              guard([this, entrant](const httplib::Request& req, httplib::Response& res) {
                  // A statement of its own, not an argument of the call below: arguments have no
                  // fixed order, and the body must not be parsed before the entrant is known and
                  // within the limit.
                  const Entrant e = entrant(req);
                  SendJson(res, 201, service_.BeginMatch(e, PathId(req, 1), Body(req)));
              }));
    http.Post(R"(/v1/matches/(\d+)/submission)",
              guard([this, entrant](const httplib::Request& req, httplib::Response& res) {
                  const Entrant e = entrant(req);
                  json answer = service_.Submit(e, PathId(req, 1), Body(req));
                  // The checks are notified only after Submit has returned, and only for a
                  // submission that still waits for its replay check. With no checks object the
                  // answer is the same.
                  if (answer["state"] == "pending" && checks_) checks_->Notify();
                  SendJson(res, 202, answer);
              }));
    http.Post(R"(/v1/matches/(\d+)/abort)",
              guard([this, entrant](const httplib::Request& req, httplib::Response& res) {
                  const Entrant e = entrant(req);
                  SendJson(res, 200, service_.Abort(e, PathId(req, 1)));
              }));
    http.Get("/v1/me/matches",
             guard([this, entrant](const httplib::Request& req, httplib::Response& res) {
                 SendJson(res, 200, service_.EntrantMatches(entrant(req)));
             }));
    http.Get(R"(/v1/tournaments/(\d+)/leaderboard)",
             guard([this, entrant](const httplib::Request& req, httplib::Response& res) {
                 // The leaderboard is public. Only around=me needs a token and uses up allowance;
                 // otherwise around stays empty and no token is read.
                 std::optional<int64_t> around;
                 if (req.get_param_value("around") == "me") around = entrant(req).id;
                 SendJson(res, 200,
                          service_.Leaderboard(PathId(req, 1), QueryInt(req, "offset", 0),
                                               QueryInt(req, "limit", 50), around));
             }));
    http.Get(R"(/tournaments/(\d+))",
             guard([this](const httplib::Request& req, httplib::Response& res) {
                 const int64_t id = PathId(req, 1);
                 const json t = service_.GetTournament(id);
                 // Shows the first 100 rows. A refusal, such as an unknown tournament, still goes
                 // out through the guard as JSON.
                 res.set_content(StandingsPage(t, service_.Leaderboard(id, 0, 100)),
                                 "text/html; charset=utf-8");
             }));
}

// The listener thread must be joined before its member is destroyed: destroying a joinable
// std::thread ends the process.
Api::~Api() {
    Stop();
}

// A token bucket for each entrant, under one lock because requests run on many threads. With a
// burst of 30 and 10 a second, 30 requests at once pass and the next is refused; half a second
// later 5 more may pass.
bool Api::AllowEntrant(int64_t entrant) {
    std::lock_guard lock(bucketsMutex_);
    const auto now = std::chrono::steady_clock::now();
    // A first request creates a full bucket, and fresh then skips the refill, as no time has
    // passed.
    auto [it, fresh] = buckets_.try_emplace(entrant, Bucket{options_.entrantBurst, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        // The cap stops a long silence from saving up more than one burst: 29 tokens and 4 idle
        // seconds would make 69, but are held to 30.
        b.tokens = std::min(options_.entrantBurst, b.tokens + seconds * options_.entrantPerSecond);
        b.at = now;
    }
    // A refusal costs nothing and the part token stays: 0.4 plus 0.05 s at 10 a second is 0.9,
    // still refused, but it counts towards the next try.
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

int Api::Start(const std::string& host, int port) {
    // The HTTP library listens with a backlog of 5: a burst of new connections overflows it,
    // and each connection dropped there waits a second for its SYN to be sent again. The
    // listening socket is caught as it is made and given a longer queue.
    int listening = -1;
    http_->set_socket_options([&listening](socket_t sock) {
        // Setting a callback replaces the library's own, so its defaults have to be applied by
        // hand.
        httplib::default_socket_options(sock);
        listening = sock;
    });
    const int bound = port == 0 ? http_->bind_to_any_port(host.c_str())
                                : (http_->bind_to_port(host.c_str(), port) ? port : -1);
    // The callback above refers to a local variable, so it is replaced before this method returns.
    http_->set_socket_options(httplib::default_socket_options);
    if (bound < 0) return -1;
    // A second listen on a socket that already listens changes its queue length. A failure here is
    // only reported, since the server still works with the short queue.
    if (listening >= 0 && ::listen(listening, options_.listenBacklog) != 0)
        std::fprintf(stderr, "hexpeg-server: the listen queue stays at the library's 5\n");
    // Binding is done by now, so a port in use was already reported as -1 to the caller, not lost
    // on this thread.
    listener_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop before the loop runs would be lost.
    while (!http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void Api::Stop() {
    // Makes stops from several threads take turns, so the listener is joined once. A later caller
    // waits for the first, then finds nothing left to join; repeated stops, the destructor's
    // included, do no harm.
    std::lock_guard lock(stopMutex_);
    http_->stop();
    // A thread cannot join itself, so a stop made on the listener thread leaves the join to a
    // later call.
    if (listener_.joinable() && listener_.get_id() != std::this_thread::get_id()) listener_.join();
}

std::string Api::TimingsReport() {
    return timings_.Report();
}

void Api::Wait() {
    // Polls and does not join, so it leaves the thread to Stop. It may return up to about 50 ms
    // after the loop ends, and returns at once if the server was never started.
    while (http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::string StandingsPage(const json& t, const json& board) {
    const int64_t left = t["seconds_left"].get<int64_t>();
    char clock[64];
    // From one day up the days are split off: 90061 seconds read "1d 01:01:01". Below that, 3725
    // seconds read "01:02:05".
    if (left >= 86400)
        std::snprintf(clock, sizeof clock, "%lldd %02lld:%02lld:%02lld",
                      static_cast<long long>(left / 86400),
                      static_cast<long long>(left % 86400 / 3600),
                      static_cast<long long>(left % 3600 / 60), static_cast<long long>(left % 60));
    else
        std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld",
                      static_cast<long long>(left / 3600), static_cast<long long>(left % 3600 / 60),
                      static_cast<long long>(left % 60));
    std::string rows;
    for (const auto& r : board["rows"]) {
        // The name is free text and has to be escaped; the other cells are converted from integers
        // and cannot hold markup.
        rows += "<tr><td class=rank>" + std::to_string(r["rank"].get<int64_t>()) + "</td><td>" +
                Escape(r["name"].get<std::string>()) + "</td><td class=score>" +
                std::to_string(r["score"].get<int64_t>()) + "</td><td class=tries>" +
                std::to_string(r["attempts"].get<int64_t>()) + "</td></tr>\n";
    }
    if (rows.empty()) rows = "<tr><td colspan=4 class=empty>No scores yet</td></tr>\n";
    // Time running out does not make the standings final: between the two, the page says that the
    // last scores are being checked.
    const bool final = board["final"].get<bool>();
    const std::string status = final      ? "Final standings"
                               : left > 0 ? std::string("Ends in ") + clock
                                          : "Ended: checking the last scores";
    // The page reloads every 15 seconds until the standings are final, then the refresh tag is
    // left out. Further down, the match length gets a padding zero for seconds under ten: 125
    // seconds read "2:05".
    return R"(<!doctype html>
<html lang=en><head><meta charset=utf-8>
<meta name=viewport content="width=device-width, initial-scale=1">
)" + std::string(final ? "" : "<meta http-equiv=refresh content=15>\n") +
           "<title>" + Escape(t["name"].get<std::string>()) + R"( - standings</title>
<style>
body{margin:0;font-family:"DejaVu Sans",Verdana,sans-serif;color:#fdf6e3;
background:linear-gradient(#1d3b6e,#0f1f3d);min-height:100vh}
main{max-width:34rem;margin:0 auto;padding:1.2rem}
h1{margin:.2rem 0;font-size:1.6rem;color:#ffd166;text-shadow:0 2px 0 #7a4b00}
.meta{color:#a9d6ff;font-size:.95rem;margin-bottom:1rem}
table{width:100%;border-collapse:separate;border-spacing:0 .35rem}
th{font-size:.8rem;text-align:left;color:#a9d6ff;padding:0 .6rem}
td{background:#fdf6e3;color:#1d3b6e;padding:.55rem .6rem;font-weight:bold}
td:first-child{border-radius:.8rem 0 0 .8rem}td:last-child{border-radius:0 .8rem .8rem 0}
.rank{color:#e76f51;width:2.5rem;text-align:center}.score,.tries{text-align:right}
tr:nth-child(2) td.rank{color:#d4a017}.empty{text-align:center;color:#5b6b8c}
</style></head><body><main>
<h1>)" + Escape(t["name"].get<std::string>()) +
           "</h1>\n<div class=meta>" + status + " &middot; " +
           std::to_string(board["entrants"].get<int64_t>()) + " ranked &middot; " +
           std::to_string(t["balls"].get<int64_t>()) + " balls, " +
           std::to_string(t["match_seconds"].get<int64_t>() / 60) + ":" +
           (t["match_seconds"].get<int64_t>() % 60 < 10 ? "0" : "") +
           std::to_string(t["match_seconds"].get<int64_t>() % 60) +
           R"(</div>
<table><tr><th>#</th><th>Player</th><th class=score>Score</th><th class=tries>Tries</th></tr>
)" + rows + "</table></main></body></html>\n";
}

}  // namespace hexpeg::server
