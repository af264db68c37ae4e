// A real PostgreSQL database of its own for each test, the service over it, and its HTTP API
// on a loopback port. The cluster is started by ctest (see tests/CMakeLists.txt).
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "server/Api.h"
#include "server/Migrations.h"
#include "server/Pg.h"
#include "server/ReplayChecks.h"
#include "server/TournamentService.h"

namespace hexpeg::server::testing {

/// The cluster's conninfo without a database, from ctest's fixture.
inline std::string ClusterConninfo() {
    // The variable wins when ctest sets it; otherwise the connection goes to the cluster directory
    // compiled in. Callers append " dbname=..." to the result, so it must be in keyword=value
    // form, not a URI.
    const char* c = std::getenv("HEXPEG_TEST_PG");
    return c ? c : std::string("host=") + HEXPEG_TEST_PG_DIR + " user=hexpeg";
}

class ServiceFixture : public ::testing::Test {
protected:
    static constexpr const char* kAdmin = "admin-secret-for-tests";

    void SetUp() override {
        const std::string cluster = ClusterConninfo();
        static std::atomic<int> counter{0};
        // The pid tells apart test processes that ctest runs side by side, the counter the tests
        // within one process: the second test of process 4711 gets t4711_1.
        dbName_ = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        {
            // A database cannot be created or dropped from inside itself, so this goes through the
            // maintenance database. The drop clears a leftover from an earlier process with the
            // same pid.
            PgConnection admin(cluster + " dbname=postgres");
            admin.Exec("DROP DATABASE IF EXISTS " + dbName_);
            admin.Exec("CREATE DATABASE " + dbName_);
        }
        conninfo_ = cluster + " dbname=" + dbName_;
        pool_ = std::make_unique<PgPool>(conninfo_, 8);
        {
            auto db = pool_->Acquire();
            ApplyMigrations(*db, BuiltInMigrations());
        }
        // serviceOptions is read here, so a test body that changes it must stop the API, build
        // service_ anew and start the API again.
        service_ = std::make_unique<TournamentService>(*pool_, serviceOptions);
        StartApi();
    }

    void TearDown() override {
        StopApi();
        service_.reset();
        pool_.reset();
        // GoogleTest calls TearDown even after a failed SetUp, so there may be no database name
        // yet.
        if (!dbName_.empty()) {
            try {
                PgConnection admin(ClusterConninfo() + " dbname=postgres");
                // FORCE ends sessions still connected, which would otherwise make the drop fail. A
                // failed drop does not fail the test.
                admin.Exec("DROP DATABASE IF EXISTS " + dbName_ + " WITH (FORCE)");
            } catch (...) {
            }
        }
    }

    void StartApi(ReplayChecks* checks = nullptr) {
        api_ = std::make_unique<Api>(*service_, checks, apiOptions());
        // Port 0 lets the system pick a free one, so tests running side by side do not collide.
        port_ = api_->Start("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(60, 0);
    }

    void StopApi() {
        // Resetting an empty pointer does nothing, so a derived TearDown may stop the API before
        // this fixture's does so again.
        client_.reset();
        api_.reset();
    }

    virtual Api::Options apiOptions() {
        Api::Options o;
        o.adminToken = kAdmin;
        // 2u << 20 is 2,097,152 bytes, which the 3 MiB body in ServiceTest goes over.
        o.maxBodyBytes = 2u << 20;
        return o;
    }

    struct Answer {
        int status = 0;
        nlohmann::json body;
    };

    Answer Call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& token = "") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        httplib::Result r = method == "GET"
                                ? client_->Get(path.c_str(), headers)
                                : client_->Post(path.c_str(), headers, body, "application/json");
        // Status -1 means no HTTP answer came at all, so it cannot be mistaken for a status the
        // server sent.
        if (!r) return {-1, nullptr};
        Answer a{r->status, nullptr};
        a.body = nlohmann::json::parse(r->body, nullptr, false);
        // Text that is not JSON is kept as a JSON string, so a failing expectation can still print
        // it.
        if (a.body.is_discarded()) a.body = r->body;
        return a;
    }
    Answer Post(const std::string& path, const nlohmann::json& body,
                const std::string& token = "") {
        return Call("POST", path, body.dump(), token);
    }

    /// A tournament open now with the given fields over the defaults.
    int64_t CreateTournament(nlohmann::json fields = nlohmann::json::object()) {
        nlohmann::json body = {{"name", "Test Cup"}, {"seed", 5}, {"duration_seconds", 3600}};
        for (auto& [k, v] : fields.items())
            body[k] = v;
        // A given end replaces the default duration, so that the two are not sent together.
        if (body.contains("ends_at")) body.erase("duration_seconds");
        const Answer a = Post("/v1/tournaments", body, kAdmin);
        EXPECT_EQ(a.status, 201) << a.body.dump();
        return a.status == 201 ? a.body["id"].get<int64_t>() : 0;
    }

    struct EnteredEntrant {
        int64_t id = 0;
        std::string token;
    };
    EnteredEntrant Enter(int64_t tournament, const std::string& name = "Ada") {
        const Answer a =
            Post("/v1/tournaments/" + std::to_string(tournament) + "/entrants", {{"name", name}});
        EXPECT_EQ(a.status, 201) << a.body.dump();
        if (a.status != 201) return {};
        return {a.body["entrant"].get<int64_t>(), a.body["token"].get<std::string>()};
    }

    int64_t Count(const std::string& table) {
        auto db = pool_->Acquire();
        // A table name cannot be a query parameter, so it is pasted in: pass literals.
        return db->Exec("SELECT count(*) FROM " + table).Int(0, 0);
    }

    TournamentService::Options serviceOptions;
    std::string conninfo_;
    std::string dbName_;
    std::unique_ptr<PgPool> pool_;
    std::unique_ptr<TournamentService> service_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<httplib::Client> client_;
    int port_ = 0;
};

}  // namespace hexpeg::server::testing
