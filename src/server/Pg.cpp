/*
 * Runs SQL on PostgreSQL through libpq and turns failures into two exceptions, one for a store
 * that is away and one for a refused statement. Callers take a Lease from the pool, and each
 * statement sent through it ends in Check, which owns the result and picks the exception. A
 * connection found lost is closed at once, but its object goes back to the pool and reconnects at
 * its next statement. Waiting and statement times are added to the calling thread's counters.
 */
#include "server/Pg.h"

#include <libpq-fe.h>

#include <chrono>

#include "server/RequestTimings.h"

namespace hexpeg::server {

namespace {

/// Adds the time from construction to destruction to one of this thread's stage counters.
class StageTimer {
public:
    explicit StageTimer(double StageTimes::*stage) : stage_(stage) {}
    ~StageTimer() {
        CurrentStageTimes().*stage_ +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                .count();
    }

private:
    double StageTimes::*stage_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

PgResult::PgResult(pg_result* result) : result_(result) {}
PgResult::~PgResult() {
    if (result_) PQclear(result_);
}
PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) {
    // Leaves the moved-from object with nothing to clear, so PQclear runs once for each result.
    other.result_ = nullptr;
}

int PgResult::rows() const {
    return PQntuples(result_);
}
bool PgResult::IsNull(int row, int column) const {
    return PQgetisnull(result_, row, column);
}
std::string PgResult::Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<size_t>(PQgetlength(result_, row, column)));
}
int64_t PgResult::Int(int row, int column) const {
    return std::stoll(Text(row, column));
}

std::string PgResult::Bytes(int row, int column) const {
    size_t length = 0;
    // Results are asked for as text, so bytea arrives escaped. libpq allocates the unescaped copy,
    // which PQfreemem must release.
    unsigned char* raw = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
    if (!raw) throw StoreError("a bytea column could not be read", "");
    std::string bytes(reinterpret_cast<const char*>(raw), length);
    PQfreemem(raw);
    return bytes;
}

PgConnection::PgConnection(const std::string& conninfo) : conninfo_(conninfo) {
    Connect();
}
PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

void PgConnection::Connect() {
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(conninfo_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Copied first, because PQfinish frees the buffer that PQerrorMessage points into.
        std::string message = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw StoreUnavailable("the store cannot be reached: " + message);
    }
}

bool PgConnection::healthy() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

PgResult PgConnection::Exec(const std::string& sql, const std::vector<PgParam>& params) {
    StageTimer timer(&StageTimes::storeMs);
    ++CurrentStageTimes().statements;
    if (!healthy()) Connect();
    // These hold pointers into params, which must stay unchanged until the call returns. A NULL
    // parameter is sent as a null pointer.
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const auto& p : params) {
        values.push_back(p.value ? p.value->data() : nullptr);
        lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
        formats.push_back(p.binary ? 1 : 0);
    }
    return Check(PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                              values.data(), lengths.data(), formats.data(), 0));
}

void PgConnection::ExecScript(const std::string& sql) {
    if (!healthy()) Connect();
    // PQexec takes several statements in one string, which PQexecParams does not. Unlike Exec, a
    // script adds nothing to the thread's counters.
    Check(PQexec(conn_, sql.c_str()));
}

PgResult PgConnection::Check(pg_result* raw) {
    // Taken over first, so the result is cleared on the throwing paths too. A null raw, as when
    // libpq runs out of memory, counts as a fatal error.
    PgResult result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;

    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const std::string sqlState = state ? state : "";
    const std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_);
    // Lost connections, a server shutting down or starting up: the store is away, not wrong.
    if (PQstatus(conn_) != CONNECTION_OK || sqlState.starts_with("08") ||
        sqlState.starts_with("57P") || sqlState == "53300") {
        PQfinish(conn_);
        conn_ = nullptr;
        throw StoreUnavailable("the store cannot be reached: " + message);
    }
    throw StoreError(message, sqlState);
}

PgPool::PgPool(std::string conninfo, int size)
    : conninfo_(std::move(conninfo)), capacity_(size > 0 ? size : 1) {}

PgPool::Lease PgPool::Acquire() {
    // Opening a new connection counts as waiting too.
    StageTimer timer(&StageTimes::poolWaitMs);
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || created_ < capacity_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    // The slot is counted before the lock is released, so other threads cannot go past capacity_
    // while this one connects. Connecting happens unlocked, so a slow connect does not hold up
    // leases being returned.
    ++created_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<PgConnection>(conninfo_));
    } catch (...) {
        // Gives the slot back; without this each failed connect would shrink the pool for good.
        std::lock_guard relock(mutex_);
        --created_;
        freed_.notify_one();
        throw;
    }
}

PgPool::Lease::Lease(PgPool& pool, std::unique_ptr<PgConnection> connection)
    : pool_(&pool), connection_(std::move(connection)) {}

PgPool::Lease::~Lease() {
    if (!connection_) return;  // moved from
    std::lock_guard lock(pool_->mutex_);
    pool_->idle_.push_back(std::move(connection_));
    pool_->freed_.notify_one();
}

PgTransaction::PgTransaction(PgConnection& connection) : connection_(connection) {
    connection_.Exec("BEGIN");
}

PgTransaction::~PgTransaction() {
    if (done_) return;
    try {
        connection_.Exec("ROLLBACK");
    } catch (...) {
        // A lost connection rolls back by itself.
    }
}

void PgTransaction::Commit() {
    // done_ is set only after COMMIT returns, so if it throws, the destructor still sends
    // ROLLBACK.
    connection_.Exec("COMMIT");
    done_ = true;
}

}  // namespace hexpeg::server
