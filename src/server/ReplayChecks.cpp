#include "server/ReplayChecks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/CheckPool.h"
#include "app/Compression.h"

namespace hexpeg::server {

CheckFunction ProcessCheck(std::string exe, int timeoutSeconds) {
    // One worker per core at most, started as checks need them; each checks many replays.
    const int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto pool = std::make_shared<CheckPool>(std::move(exe), workers, timeoutSeconds);
    return [pool](const std::string& replay) -> CheckVerdict {
        const platform::ReplayVerdict verdict = pool->Check(replay, std::nullopt);
        switch (verdict.kind) {
            case platform::ReplayVerdict::Kind::Proven:
                return {CheckVerdict::Kind::Accepted, ""};
            case platform::ReplayVerdict::Kind::Refused:
                return {CheckVerdict::Kind::Refused, "replay: " + verdict.why};
            case platform::ReplayVerdict::Kind::Unchecked:
                break;
        }
        return {CheckVerdict::Kind::Retry, verdict.why};
    };
}

ReplayChecks::ReplayChecks(PgPool& pool, CheckFunction check, int threads, int leaseSeconds)
    : pool_(pool), check_(std::move(check)), leaseSeconds_(leaseSeconds) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Loop(); });
}

ReplayChecks::~ReplayChecks() {
    stopping_ = true;
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void ReplayChecks::Notify() {
    wake_.notify_one();
}

bool ReplayChecks::RunOne() {
    auto db = pool_.Acquire();
    auto claim = db->Exec(
        "UPDATE attempts SET lease_until = now() + make_interval(secs => $1::int), "
        "check_tries = check_tries + 1 WHERE id = (SELECT id FROM attempts WHERE state = "
        "'pending' AND (lease_until IS NULL OR lease_until < now()) ORDER BY submitted_at, id "
        "LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id",
        {leaseSeconds_});
    if (claim.rows() == 0) return false;
    const int64_t id = claim.Int(0, 0);
    auto stored = db->Exec("SELECT data FROM replays WHERE attempt_id = $1", {id});
    CheckVerdict verdict;
    if (stored.rows() == 0) {
        verdict = {CheckVerdict::Kind::Refused, "the replay is missing"};
    } else if (auto replay = ZstdDecompress(stored.Bytes(0, 0), 64u << 20)) {
        verdict = CheckKeepingTheClaim(*db, id, *replay);
    } else {
        verdict = {CheckVerdict::Kind::Refused, "the stored replay cannot be read"};
    }
    // A verdict reached while the store is away is kept and written once it is back, for as
    // long as the claim lasts: dropped, the check would wait out its lease and run again.
    const auto claimEnds = std::chrono::steady_clock::now() + std::chrono::seconds(leaseSeconds_);
    auto write = [&](const std::string& sql, const std::vector<PgParam>& params) {
        for (;;) {
            try {
                db->Exec(sql, params);
                return;
            } catch (const StoreUnavailable&) {
                if (stopping_ || std::chrono::steady_clock::now() > claimEnds) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        }
    };
    if (verdict.kind == CheckVerdict::Kind::Retry) {
        // Passing trouble on our side: the score stays pending and is tried again soon.
        write(
            "UPDATE attempts SET lease_until = now() + interval '5 seconds' WHERE id = $1 AND "
            "state = 'pending'",
            {id});
        std::fprintf(stderr, "hexpeg-server: check of match %lld postponed: %s\n",
                     static_cast<long long>(id), verdict.reason.c_str());
        return true;
    }
    // Written once: a second checker's verdict for the same replay changes nothing.
    write(
        "UPDATE attempts SET state = $2, reason = $3, checked_at = now(), lease_until = NULL "
        "WHERE id = $1 AND state = 'pending'",
        {id, verdict.kind == CheckVerdict::Kind::Accepted ? "accepted" : "refused",
         verdict.kind == CheckVerdict::Kind::Accepted ? PgParam() : PgParam(verdict.reason)});
    return true;
}

CheckVerdict ReplayChecks::CheckKeepingTheClaim(PgConnection& db, int64_t id,
                                                const std::string& replay) {
    // The claim is renewed while the check runs, so a slow check on a busy machine is not
    // taken over and run twice; only a dead worker's claim runs out.
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::thread renew([&] {
        std::unique_lock lock(m);
        const auto every = std::chrono::milliseconds(leaseSeconds_ * 1000 / 3);
        while (!done.wait_for(lock, every, [&] { return finished; })) {
            try {
                db.Exec(
                    "UPDATE attempts SET lease_until = now() + make_interval(secs => $2::int) "
                    "WHERE id = $1 AND state = 'pending'",
                    {id, leaseSeconds_});
            } catch (const std::exception&) {
                // The store is away: the claim may run out, and then another worker takes it.
            }
        }
    });
    CheckVerdict verdict = check_(replay);
    {
        std::lock_guard lock(m);
        finished = true;
    }
    done.notify_all();
    renew.join();
    return verdict;
}

void ReplayChecks::Loop() {
    while (!stopping_) {
        bool worked = false;
        try {
            worked = RunOne();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hexpeg-server: checker: %s\n", e.what());
        }
        if (worked) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_.load(); });
    }
}

}  // namespace hexpeg::server
