// Pg: a thin, parameter-bound layer over libpq, with a small pool of connections.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace hexpeg::server {

/// The store cannot be reached (down, restarting, refused): callers answer 503.
struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A statement the store refused (a constraint, a bad value): a fault of ours or the input's.
struct StoreError : std::runtime_error {
    StoreError(const std::string& message, std::string sqlState)
        : std::runtime_error(message), sqlState(std::move(sqlState)) {}
    std::string sqlState;  // e.g. "23505" for a unique violation
};

/// One statement's rows, read as text (NULL reads as nullopt).
class PgResult {
public:
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;

    int rows() const;
    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;
    int64_t Int(int row, int column) const;
    /// A bytea column as its raw bytes.
    std::string Bytes(int row, int column) const;

private:
    pg_result* result_;
};

/// A statement parameter: text, bytes (sent as binary bytea), or NULL.
struct PgParam {
    PgParam() = default;  // NULL
    PgParam(std::string text) : value(std::move(text)) {}
    PgParam(const char* text) : value(std::string(text)) {}
    PgParam(int64_t number) : value(std::to_string(number)) {}
    PgParam(int number) : value(std::to_string(number)) {}
    static PgParam Binary(std::string bytes) {
        PgParam p(std::move(bytes));
        p.binary = true;
        return p;
    }
    std::optional<std::string> value;
    bool binary = false;
};

/// One connection. Not shared between threads; the pool hands each caller its own.
class PgConnection {
public:
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /// Runs one statement with bound parameters ($1, $2, ...). Throws StoreUnavailable when
    /// the connection is lost (it reconnects on the next call) and StoreError when refused.
    PgResult Exec(const std::string& sql, const std::vector<PgParam>& params = {});
    /// Runs a script of several statements with no parameters (a migration).
    void ExecScript(const std::string& sql);
    bool healthy() const;

private:
    void Connect();
    PgResult Check(pg_result* raw);
    std::string conninfo_;
    pg_conn* conn_ = nullptr;
};

/// A fixed number of connections; Acquire waits for a free one.
class PgPool {
public:
    PgPool(std::string conninfo, int size);

    class Lease {
    public:
        Lease(PgPool& pool, std::unique_ptr<PgConnection> connection);
        ~Lease();
        Lease(Lease&&) = default;
        PgConnection* operator->() { return connection_.get(); }
        PgConnection& operator*() { return *connection_; }

    private:
        PgPool* pool_;
        std::unique_ptr<PgConnection> connection_;
    };
    Lease Acquire();

private:
    friend class Lease;
    std::string conninfo_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int capacity_;
    int created_ = 0;
};

/// BEGIN on construction; ROLLBACK unless Commit() ran. Every change is one of these.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgResult Exec(const std::string& sql, const std::vector<PgParam>& params = {}) {
        return connection_.Exec(sql, params);
    }
    void ExecScript(const std::string& sql) { connection_.ExecScript(sql); }
    void Commit();

private:
    PgConnection& connection_;
    bool done_ = false;
};

}  // namespace hexpeg::server
