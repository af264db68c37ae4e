// The tournament service over a real PostgreSQL cluster, through its HTTP API.
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "app/Replay.h"
#include "server/ApiError.h"
#include "server/Codec.h"
#include "server/ServiceFixture.h"

namespace hexpeg::server::testing {
namespace {

using nlohmann::json;

/// A match recorded by the game on seed 5, match 1 (ctest's fixture records it).
std::string RecordedReplay() {
    // Binary mode keeps the bytes as recorded. A file that cannot be opened gives an empty string,
    // which the tests assert against before they use the replay.
    std::ifstream in(HEXPEG_TEST_REPLAY_FILE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives -1 both for a replay that cannot be read and for one that records no score.
int RecordedScore(const std::string& replay) {
    std::string error;
    const auto read = ReadReplay(replay, error);
    return read && read->submittedScore ? *read->submittedScore : -1;
}

/// The same replay with its recorded score changed, packed again.
std::string WithScore(const std::string& replay, int score) {
    std::string error;
    auto read = ReadReplay(replay, error);
    if (!read) return {};
    // The recorded play is left as it was, so the file agrees with itself about the new score and
    // only playing it again shows the difference.
    read->submittedScore = score;
    return WriteReplay(*read);
}

/// The same replay in its readable JSON form.
std::string AsJson(const std::string& replay) {
    std::string error;
    const auto read = ReadReplay(replay, error);
    // An unreadable replay gives an empty string, as WithScore does.
    return read ? WriteReplayJson(*read) : std::string();
}

// The format must hold exactly one %lld. The cast is needed because int64_t is plain long on some
// platforms and variadic arguments are not converted to fit the format. A path of 128 characters
// or more would be cut short by snprintf.
std::string Path(const char* format, int64_t id) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(id));
    return buffer;
}

/// A database of its own on the test cluster, for tests that lay out the schema themselves.
class ScratchDatabase {
public:
    // The stem must differ between tests and the pid between processes. The admin connection goes
    // to the postgres database and stays open for the object's life, because the destructor needs
    // it and a session cannot drop the database it is connected to.
    explicit ScratchDatabase(const std::string& stem)
        : admin_(ClusterConninfo() + " dbname=postgres"),
          name_(stem + "_" + std::to_string(getpid())) {
        admin_.Exec("DROP DATABASE IF EXISTS " + name_);
        admin_.Exec("CREATE DATABASE " + name_);
    }
    // Declare the object before the connections and pools that use it, so that they are closed
    // first. FORCE ends any session that is still there.
    ~ScratchDatabase() { admin_.Exec("DROP DATABASE " + name_ + " WITH (FORCE)"); }
    std::string conninfo() const { return ClusterConninfo() + " dbname=" + name_; }

private:
    PgConnection admin_;
    std::string name_;
};

TEST(ServerMigrationsTest, ApplyOnceAndRecordTheirVersion) {
    ScratchDatabase scratch("migrations");
    PgConnection db(scratch.conninfo());
    // The expected version and count come from the list itself, so adding a migration needs no
    // change here.
    const int latest = BuiltInMigrations().back().version;
    const int64_t count = static_cast<int64_t>(BuiltInMigrations().size());
    EXPECT_EQ(ApplyMigrations(db, BuiltInMigrations()), latest);
    // The second run finds the versions recorded and applies nothing, yet still returns the latest
    // version. The count below would show a migration recorded twice.
    EXPECT_EQ(ApplyMigrations(db, BuiltInMigrations()), latest);
    EXPECT_EQ(db.Exec("SELECT count(*) FROM schema_migrations").Int(0, 0), count);
    // A migration that fails leaves nothing behind and records no version.
    std::vector<Migration> broken = BuiltInMigrations();
    // The first statement is valid and the second is not. If the migration did not run as one
    // transaction, the table half would outlive the failure, which the pg_tables query below would
    // see. The version is latest + 1 so that it counts as not yet applied.
    broken.push_back({latest + 1, "broken.sql", "CREATE TABLE half (x int); SELECT nonsense;"});
    EXPECT_THROW(ApplyMigrations(db, broken), StoreError);
    EXPECT_EQ(db.Exec("SELECT count(*) FROM schema_migrations").Int(0, 0), count);
    EXPECT_EQ(db.Exec("SELECT count(*) FROM pg_tables WHERE tablename = 'half'").Int(0, 0), 0);
}

// A tournament already under way when the count of its entrants began to be kept.
TEST(ServerMigrationsTest, TheKeptEntrantCountStartsFromTheEntrantsAlreadyIn) {
    ScratchDatabase scratch("migrations_count");
    {
        PgConnection db(scratch.conninfo());
        // Holds the versions below 3, which gives the schema as it was before the entrant count
        // was kept.
        std::vector<Migration> before;
        for (const Migration& m : BuiltInMigrations())
            if (m.version < 3) before.push_back(m);
        ApplyMigrations(db, before);
        // Written with plain SQL because the service expects the full schema. In a fresh database
        // the tournament gets id 1, which the entrants and the calls below rely on.
        db.Exec(
            "INSERT INTO tournaments (name, seed, match_seconds, balls, starts_at, ends_at, "
            "max_entrants, max_attempts, counts) VALUES ('Cup', 5, 180, 7, now(), now() + "
            "interval '1 hour', 3, 3, 'best')");
        db.Exec(
            "INSERT INTO entrants (tournament_id, name, token_hash) VALUES (1, 'Ada', 'a'), "
            "(1, 'Bo', 'b')");
        // Versions 1 and 2 are already recorded, so this applies the rest over the rows that are
        // there and has to derive the count from them.
        ApplyMigrations(db, BuiltInMigrations());
    }
    PgPool pool(scratch.conninfo(), 1);
    TournamentService service(pool, {});
    // The limit is 3 and two are in, so Cy takes the last place and Dee is refused. Had the count
    // started from 0, Cy would have made it 1 and Dee 2, and both would have been let in.
    EXPECT_EQ(service.GetTournament(1)["entrants"], 2);
    service.Enter(1, {{"name", "Cy"}});
    try {
        service.Enter(1, {{"name", "Dee"}});
        ADD_FAILURE() << "a fourth entrant was let into a tournament of three";
    } catch (const ApiError& e) {
        // The service is called directly here, so the refusal arrives as an ApiError rather than
        // as an HTTP status.
        EXPECT_EQ(e.code, "tournament_full");
    }
}

class ServiceTest : public ServiceFixture {};

TEST_F(ServiceTest, TwoEntrantsOfOneTournamentMeetTheSameBoard) {
    // The seed is above 2^53, the point past which a double can no longer hold every integer. If
    // it went through a floating point number on its way to the store or the answer, the exact
    // comparison below would fail.
    const int64_t t = CreateTournament({{"seed", 987654321987654321ull}});
    const auto ada = Enter(t, "Ada"), bo = Enter(t, "Bo");
    const auto a = Post(Path("/v1/tournaments/%lld/matches", t), json::object(), ada.token);
    const auto b = Post(Path("/v1/tournaments/%lld/matches", t), json::object(), bo.token);
    ASSERT_EQ(a.status, 201) << a.body.dump();
    ASSERT_EQ(b.status, 201) << b.body.dump();
    EXPECT_EQ(a.body["seed"], 987654321987654321ull);
    EXPECT_EQ(a.body["seed"], b.body["seed"]);
    EXPECT_EQ(a.body["match"], b.body["match"]);
    // The board is shared but the attempt is not: each entrant's match is a row of its own, which
    // the later submission names.
    EXPECT_NE(a.body["attempt"], b.body["attempt"]);
    // The token is shown once and kept only as a hash.
    auto db = pool_->Acquire();
    auto stored = db->Exec("SELECT token_hash FROM entrants WHERE id = $1", {ada.id});
    EXPECT_NE(stored.Bytes(0, 0), ada.token);
    // The column holds the raw bytes of the hash, 32 of them, so it is read with Bytes and not as
    // text.
    EXPECT_EQ(stored.Bytes(0, 0).size(), 32u);
}

TEST_F(ServiceTest, AReplayIsCheckedBeforeItsScoreIsRankedAndTamperingIsRefused) {
    const std::string replay = RecordedReplay();
    ASSERT_FALSE(replay.empty()) << "no recorded match at " << HEXPEG_TEST_REPLAY_FILE;
    const int score = RecordedScore(replay);
    StopApi();
    // With 0 here the checks wait for the RunOne loop below. That lets the test assert "pending"
    // and an empty leaderboard first, without racing a check; OnlinePlayTest passes 2 and lets
    // them run by themselves.
    ReplayChecks checks(*pool_, ProcessCheck(HEXPEG_EXE), 0);
    // SetUp started the API without checks, so it had to be stopped and is started again with
    // them.
    StartApi(&checks);

    const int64_t t = CreateTournament();
    const auto honest = Enter(t, "Honest"), forger = Enter(t, "Forger"), editor = Enter(t, "Ed");
    const auto reader = Enter(t, "Reader");
    // Begins a match and gives its attempt id. Each entrant needs one of their own, since a
    // submission for another entrant's match is turned away.
    auto begin = [&](const EnteredEntrant& e) {
        return Post(Path("/v1/tournaments/%lld/matches", t), json::object(), e.token)
            .body["attempt"]
            .get<int64_t>();
    };
    const int64_t a1 = begin(honest), a2 = begin(forger), a3 = begin(editor), a4 = begin(reader);

    auto first = Post(Path("/v1/matches/%lld/submission", a1),
                      {{"score", score}, {"replay", EncodeBase64(replay)}}, honest.token);
    // 202 says the submission was taken in, not that the score stands; the state in the body tells
    // that.
    ASSERT_EQ(first.status, 202) << first.body.dump();
    EXPECT_EQ(first.body["state"], "pending");
    // Not ranked until its check accepts it.
    EXPECT_TRUE(Call("GET", Path("/v1/tournaments/%lld/leaderboard", t)).body["rows"].empty());

    // A score the replay does not record: refused at once, with the reason.
    auto forged = Post(Path("/v1/matches/%lld/submission", a2),
                       {{"score", score + 500}, {"replay", EncodeBase64(replay)}}, forger.token);
    // The refusal is a verdict on the score, not an error in the request, so the status is still
    // 202.
    ASSERT_EQ(forged.status, 202);
    EXPECT_EQ(forged.body["state"], "refused");
    EXPECT_NE(forged.body["reason"].get<std::string>().find("not the one the replay records"),
              std::string::npos);

    // A replay edited to record a higher score: the re-run finds it out.
    const std::string edited = WithScore(replay, score + 300);
    ASSERT_FALSE(edited.empty());
    auto tampered = Post(Path("/v1/matches/%lld/submission", a3),
                         {{"score", score + 300}, {"replay", EncodeBase64(edited)}}, editor.token);
    ASSERT_EQ(tampered.status, 202);
    EXPECT_EQ(tampered.body["state"], "pending");
    // The same match as readable JSON is as good a replay.
    auto readable =
        Post(Path("/v1/matches/%lld/submission", a4),
             {{"score", score}, {"replay", EncodeBase64(AsJson(replay))}}, reader.token);
    ASSERT_EQ(readable.status, 202) << readable.body.dump();
    EXPECT_EQ(readable.body["state"], "pending");

    // Runs the checks until none is waiting. Three are: the honest, the edited and the JSON
    // replay. The forged score was settled when it was sent.
    while (checks.RunOne()) {
    }
    const auto mine = Call("GET", "/v1/me/matches", "", honest.token);
    EXPECT_EQ(mine.body["matches"][0]["state"], "accepted");
    // When it was sent and when it was judged, to the millisecond (ISO text sorts by time).
    const std::string sent = mine.body["matches"][0].value("submitted_at", "");
    const std::string judged = mine.body["matches"][0].value("checked_at", "");
    // 24 is the length of a time such as 2030-01-01T00:00:00.000Z: ten for the date, one for T,
    // twelve for the time with milliseconds and one for Z. A missing field reads as an empty
    // string and fails here instead of throwing.
    EXPECT_EQ(sent.size(), 24u) << mine.body.dump();
    // Equal is allowed because both can fall within the same millisecond.
    EXPECT_GE(judged, sent);
    const auto read = Call("GET", "/v1/me/matches", "", reader.token);
    EXPECT_EQ(read.body["matches"][0]["state"], "accepted") << read.body.dump();
    const auto theirs = Call("GET", "/v1/me/matches", "", editor.token);
    EXPECT_EQ(theirs.body["matches"][0]["state"], "refused");
    // The game starts its lines with this prefix when it plays a replay back, so the reason comes
    // from the re-run and not from the comparison made on submission.
    EXPECT_NE(theirs.body["matches"][0]["reason"].get<std::string>().find("replay:"),
              std::string::npos)
        << theirs.body.dump();

    const auto board = Call("GET", Path("/v1/tournaments/%lld/leaderboard", t));
    ASSERT_EQ(board.body["rows"].size(), 2u) << board.body.dump();
    for (const auto& row : board.body["rows"]) {
        EXPECT_TRUE(row["name"] == "Honest" || row["name"] == "Reader") << row.dump();
        EXPECT_EQ(row["score"], score);
        // Both rows hold the same score, so they share the first rank.
        EXPECT_EQ(row["rank"], 1);
    }
    // Each replay is kept once, compressed: the JSON one to under a quarter, the compact one
    // (compressed already) to no more than a few bytes over.
    auto db = pool_->Acquire();
    auto asJson =
        db->Exec("SELECT length(data), raw_size FROM replays WHERE attempt_id = $1", {a4});
    // A replay of 400,000 bytes as sent would have to be stored in fewer than 100,000.
    EXPECT_LT(asJson.Int(0, 0) * 4, asJson.Int(0, 1));
    auto compact =
        db->Exec("SELECT length(data), raw_size FROM replays WHERE attempt_id = $1", {a1});
    // Data that is already compressed hardly shrinks again, so the test leaves 64 bytes for what
    // the second packing adds.
    EXPECT_LE(compact.Int(0, 0), compact.Int(0, 1) + 64);
}

// A retry after a lost answer (a server killed mid-request) must not make a second entrant or
// spend another of the entrant's attempts.
TEST_F(ServiceTest, TheSameEnterOrBeginAgainIsTheSameEntrantAndMatch) {
    // Two attempts make a wrongly counted retry visible: the first begin and its retry must cost
    // one, the second request takes the other, and a third is refused. If the retry cost one too,
    // the second request would already get 409.
    const int64_t t = CreateTournament({{"max_attempts", 2}});
    const json enter = {{"name", "Ada"}, {"request", "enter-0123456789abcdef"}};
    const auto first = Post(Path("/v1/tournaments/%lld/entrants", t), enter);
    // The body is the same down to its request id, which is what marks this as a repeat. The name
    // alone would not do, as two entrants may share one.
    const auto again = Post(Path("/v1/tournaments/%lld/entrants", t), enter);
    ASSERT_EQ(again.status, 201) << again.body.dump();
    EXPECT_EQ(again.body["entrant"], first.body["entrant"]);
    EXPECT_EQ(Count("entrants"), 1);
    const std::string token = again.body["token"];
    // The lost answer's token is replaced by the one that arrived.
    EXPECT_EQ(Call("GET", "/v1/me/matches", "", first.body["token"]).status, 401);

    const json begin = {{"request", "begin-0123456789abcdef"}};
    const auto a1 = Post(Path("/v1/tournaments/%lld/matches", t), begin, token);
    const auto a2 = Post(Path("/v1/tournaments/%lld/matches", t), begin, token);
    ASSERT_EQ(a2.status, 201) << a2.body.dump();
    // The whole answer is compared, so the attempt, the seed and the match number all have to come
    // back as they were.
    EXPECT_EQ(a2.body, a1.body);
    EXPECT_EQ(Count("attempts"), 1);
    // Another request is another match, within the attempts allowed.
    EXPECT_EQ(Post(Path("/v1/tournaments/%lld/matches", t),
                   {{"request", "begin-second-0123456789"}}, token)
                  .status,
              201);
    // A begin without a request id counts as a new match, which would be the third of two.
    EXPECT_EQ(Post(Path("/v1/tournaments/%lld/matches", t), json::object(), token).status, 409);
    // A request id too short to be a client's own random one.
    EXPECT_EQ(
        Post(Path("/v1/tournaments/%lld/entrants", t), {{"name", "Bo"}, {"request", "1"}}).status,
        400);
}

// Entrants arriving at once, as a tournament opens: never more let in than it takes, and the
// same request sent twice at once is one entrant.
TEST_F(ServiceTest, EntrantsArrivingAtOnceKeepToTheLimitAndOneRequestIsOneEntrant) {
    // 24 entrants try for 5 places, so 5 get in and 19 are told it is full. The 8 twins in the
    // other tournament share one request id and must become a single entrant, which makes 6 rows
    // in all.
    const int64_t small = CreateTournament({{"max_entrants", 5}});
    const int64_t open = CreateTournament();
    struct Sent {
        int64_t tournament;
        json body;
    };
    std::vector<Sent> requests;
    for (int i = 0; i < 24; ++i)
        requests.push_back({small, {{"name", "P" + std::to_string(i)}}});
    for (int i = 0; i < 8; ++i)
        requests.push_back({open, {{"name", "Twin"}, {"request", "enter-twin-0123456789"}}});
    // Sized before the threads start, so that each writes an element of its own and no lock is
    // needed.
    std::vector<Answer> answers(requests.size());
    {
        std::vector<std::thread> senders;
        for (size_t i = 0; i < requests.size(); ++i)
            senders.emplace_back([&, i] {
                // A client for each thread lets the requests overlap at the server. Sharing
                // client_ would send them one after another over its connection and hide a race.
                httplib::Client c("127.0.0.1", port_);
                c.set_read_timeout(60, 0);
                auto r = c.Post(Path("/v1/tournaments/%lld/entrants", requests[i].tournament),
                                requests[i].body.dump(), "application/json");
                if (r) answers[i] = {r->status, json::parse(r->body, nullptr, false)};
            });
        // The answers may be read once the threads are joined; the expectations wait until then.
        for (auto& t : senders)
            t.join();
    }
    int in = 0, full = 0;
    // Equal ids collapse in a set, so a size of 1 means that the twins were all given the same
    // entrant.
    std::set<int64_t> twins;
    for (size_t i = 0; i < requests.size(); ++i) {
        const Answer& a = answers[i];
        if (requests[i].tournament == open) {
            EXPECT_EQ(a.status, 201) << a.body.dump();
            if (a.status == 201) twins.insert(a.body["entrant"].get<int64_t>());
        } else if (a.status == 201) {
            ++in;
        } else {
            EXPECT_EQ(a.body.value("error", ""), "tournament_full") << a.body.dump();
            ++full;
        }
    }
    EXPECT_EQ(in, 5);
    EXPECT_EQ(full, 19);
    EXPECT_EQ(twins.size(), 1u);
    EXPECT_EQ(Count("entrants"), 6);
    // This is the number the service reports, while Count above counts rows: 5 and 1 here must
    // agree with the 6 there.
    EXPECT_EQ(Call("GET", Path("/v1/tournaments/%lld", small)).body["entrants"], 5);
    EXPECT_EQ(Call("GET", Path("/v1/tournaments/%lld", open)).body["entrants"], 1);
}

TEST_F(ServiceTest, TheSameSubmissionTwiceIsOneEntry) {
    const std::string replay = RecordedReplay();
    ASSERT_FALSE(replay.empty());
    const int score = RecordedScore(replay);
    const int64_t t = CreateTournament();
    const auto ada = Enter(t);
    const int64_t a =
        Post(Path("/v1/tournaments/%lld/matches", t), json::object(), ada.token).body["attempt"];
    const json body = {{"score", score}, {"replay", EncodeBase64(replay)}};
    // The API runs without checks here, so the state stays "pending" and the five answers can be
    // expected to be alike.
    for (int i = 0; i < 5; ++i) {
        const auto r = Post(Path("/v1/matches/%lld/submission", a), body, ada.token);
        EXPECT_EQ(r.status, 202) << r.body.dump();
        EXPECT_EQ(r.body["state"], "pending");
    }
    EXPECT_EQ(Count("attempts"), 1);
    // The replay, too, is stored once, however often it is sent.
    EXPECT_EQ(Count("replays"), 1);
    // Another score for the same match is a second score, refused.
    const auto other = Post(Path("/v1/matches/%lld/submission", a),
                            {{"score", score + 1}, {"replay", EncodeBase64(replay)}}, ada.token);
    // This score does not match the replay either, yet the answer is 409 and not a refused state:
    // that the match already has a score is looked at first.
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(other.body["error"], "already_scored");
}

TEST_F(ServiceTest, BadRequestsGetAClearAnswerAndChangeNothing) {
    const std::string replay = RecordedReplay();
    ASSERT_FALSE(replay.empty());
    const int score = RecordedScore(replay);
    StopApi();
    // The options are copied into a service when it is built, so the service is replaced, and the
    // API that refers to it is stopped before that. The limit lies well below the 2 MiB allowed
    // for a body, so the two limits can be hit separately.
    serviceOptions.maxReplayBytes = 400000;
    service_ = std::make_unique<TournamentService>(*pool_, serviceOptions);
    StartApi();

    // One attempt, which Ada spends below, sets up the "no_attempts_left" case. Three places leave
    // one free after Ada and Bo, for Cy at the end.
    const int64_t t = CreateTournament({{"max_attempts", 1}, {"max_entrants", 3}});
    // The recorded replay was played on seed 5, so a tournament on seed 6 has a board it cannot
    // belong to.
    const int64_t otherBoard = CreateTournament({{"seed", 6}});
    const int64_t later = CreateTournament(
        {{"starts_at", "2999-01-01T00:00:00Z"}, {"ends_at", "2999-01-02T00:00:00Z"}});
    const auto ada = Enter(t, "Ada"), bo = Enter(t, "Bo");
    const auto early = Enter(later, "Early");
    const auto elsewhere = Enter(otherBoard, "Elsewhere");
    const int64_t adas =
        Post(Path("/v1/tournaments/%lld/matches", t), json::object(), ada.token).body["attempt"];
    const int64_t elsewheres =
        Post(Path("/v1/tournaments/%lld/matches", otherBoard), json::object(), elsewhere.token)
            .body["attempt"];
    const std::string good = EncodeBase64(replay);
    const json goodBody = {{"score", score}, {"replay", good}};
    // 3 MiB against a body limit of 2 MiB. It is not JSON either, so the expected body_too_large
    // also shows that the size is judged before the text is parsed.
    const std::string huge(3u << 20, 'x');

    // A request and the answer it must get. The call is held back in a function so that the row
    // counts can be taken before the first request is sent; `what` names the case when it fails.
    struct Case {
        const char* what;
        std::function<Answer()> call;
        int status;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"malformed JSON",
         [&] { return Call("POST", Path("/v1/tournaments/%lld/entrants", t), "{\"name\":"); }, 400,
         "malformed_json"},
        {"an unknown field",
         [&] {
             // A field the service does not know is an error, so a misspelt option is reported
             // instead of being dropped without a word.
             return Post(Path("/v1/tournaments/%lld/entrants", t), {{"name", "X"}, {"vip", 1}});
         },
         400, "unknown_field"},
        {"a name with a right-to-left override",
         [&] {
             // U+202E is invisible and turns the letters after it round: "adA" behind it is
             // displayed as "Ada", the name of another entrant.
             return Post(Path("/v1/tournaments/%lld/entrants", t), {{"name", "\u202eadA"}});
         },
         400, "bad_field"},
        {"a match begun by another build",
         [&] {
             // Ada has no attempts left either, so getting other_build shows that the build is
             // compared before the attempts are counted.
             return Post(Path("/v1/tournaments/%lld/matches", t), {{"build", "0.0.0+elsewhere"}},
                         ada.token);
         },
         409, "other_build"},
        {"a body over the limit",
         [&] { return Call("POST", Path("/v1/tournaments/%lld/entrants", t), huge); }, 413,
         "body_too_large"},
        {"a replay over the limit",
         [&] {
             // 500,000 bytes become 666,668 characters of base64. That is over the replay limit of
             // 400,000 bytes but under the body limit, so it is the replay limit that answers.
             return Post(Path("/v1/matches/%lld/submission", adas),
                         {{"score", score}, {"replay", EncodeBase64(std::string(500000, 'r'))}},
                         ada.token);
         },
         413, "replay_too_large"},
        {"no token", [&] { return Post(Path("/v1/matches/%lld/submission", adas), goodBody); }, 401,
         "no_token"},
        {"a wrong token",
         [&] { return Post(Path("/v1/matches/%lld/submission", adas), goodBody, "f00d"); }, 401,
         "bad_token"},
        {"another entrant's match",
         [&] { return Post(Path("/v1/matches/%lld/submission", adas), goodBody, bo.token); }, 403,
         "not_your_match"},
        {"a match never begun",
         [&] { return Post(Path("/v1/matches/%lld/submission", 999999), goodBody, ada.token); },
         404, "no_such_match"},
        {"a replay of another board",
         [&] {
             // The token and the match both belong to this entrant, which leaves the board as the
             // one thing wrong.
             return Post(Path("/v1/matches/%lld/submission", elsewheres), goodBody,
                         elsewhere.token);
         },
         400, "wrong_board"},
        {"a replay that is not one",
         [&] {
             // This is valid base64 and valid JSON, so the request gets as far as reading the
             // replay, and the format is what fails.
             return Post(Path("/v1/matches/%lld/submission", adas),
                         {{"score", score}, {"replay", EncodeBase64("{\"format\":\"nope\"}")}},
                         ada.token);
         },
         400, "bad_replay"},
        {"an attempt past the most allowed",
         [&] { return Post(Path("/v1/tournaments/%lld/matches", t), json::object(), ada.token); },
         409, "no_attempts_left"},
        {"a match begun before the start",
         [&] {
             // Entering before the start is allowed, as Early did above; beginning a match is not.
             return Post(Path("/v1/tournaments/%lld/matches", later), json::object(), early.token);
         },
         409, "not_started"},
        {"a match in a tournament not entered",
         [&] {
             return Post(Path("/v1/tournaments/%lld/matches", otherBoard), json::object(),
                         ada.token);
         },
         403, "not_entered"},
        {"a tournament created without the admin token",
         [&] {
             return Post("/v1/tournaments", {{"name", "Mine"}, {"duration_seconds", 600}});
         },
         401, "not_admin"},
        {"a tournament with an impossible end",
         [&] {
             return Post("/v1/tournaments",
                         {{"name", "Odd"},
                          {"starts_at", "2030-01-02T00:00:00Z"},
                          {"ends_at", "2030-01-01T00:00:00Z"}},
                         kAdmin);
         },
         400, "bad_field"},
    };
    // Taken after the setup and before the first case, so a difference at the end comes from a
    // request that should have been turned away.
    const auto before = std::make_tuple(Count("tournaments"), Count("entrants"), Count("attempts"),
                                        Count("replays"));
    for (const auto& c : cases) {
        const Answer a = c.call();
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
        // The value() calls below throw on anything but an object, so a case without a JSON answer
        // has to stop the test here.
        ASSERT_TRUE(a.body.is_object()) << c.what;
        EXPECT_EQ(a.body.value("error", ""), c.error) << c.what << ": " << a.body.dump();
        EXPECT_FALSE(a.body.value("message", "").empty()) << c.what;
    }
    EXPECT_EQ(before, std::make_tuple(Count("tournaments"), Count("entrants"), Count("attempts"),
                                      Count("replays")));
    {
        auto db = pool_->Acquire();
        // Row counts would not show a changed state, so Ada's match is looked at by itself: after
        // all the failed submissions it must still be open.
        EXPECT_EQ(db->Exec("SELECT state FROM attempts WHERE id = $1", {adas}).Text(0, 0),
                  "playing");
    }

    // First come, first served: the third entrant is the last one let in.
    Enter(t, "Cy");
    // Ada, Bo and Cy fill the three places. That Cy got in also shows that the entries refused
    // above took none.
    const auto full = Post(Path("/v1/tournaments/%lld/entrants", t), {{"name", "Dee"}});
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(full.body["error"], "tournament_full");

    // Long after the end a score is no longer taken.
    {
        auto db = pool_->Acquire();
        // The dates are moved in the store because the test cannot wait for the tournament to end.
        db->Exec(
            "UPDATE tournaments SET starts_at = now() - interval '3 days', ends_at = now() - "
            "interval '2 days' WHERE id = $1",
            {t});
    }
    // The same body would have been good in time: the token, match, score and replay are all Ada's
    // and her match is still open. The date is the one reason left to refuse it.
    const auto late = Post(Path("/v1/matches/%lld/submission", adas), goodBody, ada.token);
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.body["error"], "too_late");
    EXPECT_EQ(Count("replays"), 0);
}

TEST_F(ServiceTest, AStoreThatIsDownAnswers503) {
    // The socket directory does not exist, so connecting fails without a server to stop. This
    // pool, service and API stand beside the fixture's own, whose database stays up.
    PgPool away("host=/nonexistent-hexpeg-socket-dir user=hexpeg dbname=x connect_timeout=2", 2);
    TournamentService service(away, {});
    Api api(service, nullptr, apiOptions());
    const int port = api.Start("127.0.0.1", 0);
    httplib::Client client("127.0.0.1", port);
    const auto r = client.Get("/v1/tournaments");
    api.Stop();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(json::parse(r->body)["error"], "store_unavailable");
    // The header tells a client that the failure will pass and when to try again.
    EXPECT_TRUE(r->has_header("Retry-After"));
}

TEST_F(ServiceTest, AnEntrantWhoFloodsIsSlowedDown) {
    const int64_t t = CreateTournament();
    const auto ada = Enter(t);
    int limited = 0;
    // How many calls get through depends on timing, so just the two ends are asserted: some are
    // limited, and not all of them are.
    for (int i = 0; i < 60; ++i)
        if (Call("GET", "/v1/me/matches", "", ada.token).status == 429) ++limited;
    EXPECT_GT(limited, 0);
    EXPECT_LT(limited, 60);
}

/// Accepted scores written straight into the store, as checks would leave them.
void Accept(PgPool& pool, int64_t tournament, int64_t entrant, int score, int secondsAgo) {
    // Goes round the API: no match is begun, no replay is stored and no check runs. secondsAgo
    // sets submitted_at, which decides what counts as the latest score, so a smaller number means
    // a newer score.
    auto db = pool.Acquire();
    db->Exec(
        "INSERT INTO attempts (entrant_id, tournament_id, state, score, submitted_at, "
        "checked_at) VALUES ($1, $2, 'accepted', $3, now() - make_interval(secs => $4), now())",
        {entrant, tournament, score, secondsAgo});
}

TEST_F(ServiceTest, TheLeaderboardRanksBestOrLatestPagesAndFindsTheCaller) {
    // `counts` is the tournament's rule for which of an entrant's scores is ranked. `aroundD`
    // lists the names expected, top down, when D asks for the places around their own.
    struct Row {
        const char* counts;
        std::vector<int> expected;  // the counted scores, top down
        std::vector<std::string> aroundD;
    };
    // By best the scores are A 900, B 800, C 800, D 500. By latest they are B 800, C 700, D 500, A
    // 100, so A falls from first to last and D is no longer at the bottom.
    for (const Row& row : {Row{"best", {900, 800, 800, 500}, {"C", "D"}},
                           Row{"latest", {800, 700, 500, 100}, {"C", "D", "A"}}}) {
        const int64_t t = CreateTournament({{"counts", row.counts}, {"max_attempts", 10}});
        const auto a = Enter(t, "A"), b = Enter(t, "B"), c = Enter(t, "C"), d = Enter(t, "D");
        Accept(*pool_, t, a.id, 900, 50), Accept(*pool_, t, a.id, 100, 10);  // best 900, latest 100
        Accept(*pool_, t, b.id, 800, 40);
        // The 800 is written second but was sent five seconds before the 700. The latest score
        // must therefore go by submitted_at and not by the order of the rows.
        Accept(*pool_, t, c.id, 700, 30), Accept(*pool_, t, c.id, 800, 35);  // best 800, latest 700
        Accept(*pool_, t, d.id, 500, 20);
        {
            auto db = pool_->Acquire();  // a refused or pending score never counts
            // Both scores are higher and newer than D's accepted 500, so counting either would put
            // D on top under both rules.
            db->Exec(
                "INSERT INTO attempts (entrant_id, tournament_id, state, score, submitted_at)"
                " VALUES ($1, $2, 'refused', 99999, now()), ($1, $2, 'pending', 88888, now())",
                {d.id, t});
        }
        const auto board = Call("GET", Path("/v1/tournaments/%lld/leaderboard", t));
        std::vector<int> scores;
        for (const auto& r : board.body["rows"])
            scores.push_back(r["score"]);
        EXPECT_EQ(scores, row.expected) << row.counts;
        EXPECT_EQ(board.body["entrants"], 4);
        if (std::string(row.counts) == "best") {
            // Equal scores share a rank; the next rank counts both.
            EXPECT_EQ(board.body["rows"][1]["rank"], 2);
            EXPECT_EQ(board.body["rows"][2]["rank"], 2);
            EXPECT_EQ(board.body["rows"][3]["rank"], 4);
        }
        // Skips the first row and takes two, so the page must begin with the second expected
        // score: 800 by best, 700 by latest.
        const auto page = Call("GET", Path("/v1/tournaments/%lld/leaderboard?offset=1&limit=2", t));
        ASSERT_EQ(page.body["rows"].size(), 2u);
        EXPECT_EQ(page.body["rows"][0]["score"], row.expected[1]);
        // One place either side of the caller.
        const auto around =
            Call("GET", Path("/v1/tournaments/%lld/leaderboard?around=me&limit=1", t), "", d.token);
        // With around=me the limit counts places on each side. By best D is last and has just C
        // above; by latest D stands between C and A, which gives three rows.
        std::vector<std::string> names;
        for (const auto& r : around.body["rows"])
            names.push_back(r["name"]);
        EXPECT_EQ(names, row.aroundD) << row.counts;
    }
}

TEST_F(ServiceTest, AnEndedTournamentKeepsItsStandingsAndARepeatingOneStartsAgain) {
    // A round of one hour that comes back every 86,400 seconds, which is one day.
    const int64_t t = CreateTournament({{"repeat_seconds", 86400}, {"duration_seconds", 3600}});
    const auto a = Enter(t, "A"), b = Enter(t, "B");
    Accept(*pool_, t, a.id, 300, 5);
    Accept(*pool_, t, b.id, 400, 5);
    {
        auto db = pool_->Acquire();
        // Moves the round to between 26 and 25 hours ago, keeping its length of an hour. The next
        // round then falls between two hours and one hour ago, so it is due as well.
        db->Exec(
            "UPDATE tournaments SET starts_at = now() - interval '1 day 2 hours', ends_at = "
            "now() - interval '1 day 1 hour' WHERE id = $1",
            {t});
    }
    // Called by hand, so the test need not wait for the service to do its upkeep.
    service_->Maintain();
    service_->Maintain();  // twice: one round, one set of standings
    const auto board = Call("GET", Path("/v1/tournaments/%lld/leaderboard", t));
    EXPECT_TRUE(board.body["final"].get<bool>());
    ASSERT_EQ(board.body["rows"].size(), 2u);
    EXPECT_EQ(board.body["rows"][0]["name"], "B");
    // A late accepted score no longer moves the fixed standings.
    Accept(*pool_, t, a.id, 5000, 1);
    // On a live leaderboard 5000 would put A above B's 400. The order stays because the final
    // standings were fixed when the round was closed.
    EXPECT_EQ(Call("GET", Path("/v1/tournaments/%lld/leaderboard", t)).body["rows"][0]["name"],
              "B");

    auto db = pool_->Acquire();
    auto next = db->Exec(
        "SELECT seed::text, starts_at - (SELECT starts_at FROM tournaments WHERE "
        "id = $1) FROM tournaments WHERE series_id = $1 ORDER BY starts_at",
        {t});
    // More than one round may have been added, since the one after the first is over too. Just the
    // earliest is looked at below.
    ASSERT_GE(next.rows(), 1);
    // A new round gets a new seed, and so a board that nobody has practised on.
    EXPECT_NE(next.Text(0, 0), "5");
    // Two times 24 hours apart subtract to an interval that PostgreSQL prints as "1 day", the
    // repeat asked for above.
    EXPECT_EQ(next.Text(0, 1), "1 day");
}

TEST_F(ServiceTest, TheStandingsPageShowsRanksAndEscapesNames) {
    const int64_t t = CreateTournament({{"name", "Friday <Cup>"}});
    const auto a = Enter(t, "<script>x</script>");
    Accept(*pool_, t, a.id, 4321, 1);
    // Asked through client_ and not Call because the page is HTML; Call is made for JSON answers.
    const auto r = client_->Get(Path("/tournaments/%lld", t).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_NE(r->body.find("Friday &lt;Cup&gt;"), std::string::npos);
    // This looks through the whole page, so the page may not contain a plain script tag of its own
    // either, or the test fails.
    EXPECT_EQ(r->body.find("<script>"), std::string::npos);
    EXPECT_NE(r->body.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(r->body.find("4321"), std::string::npos);
    // Matches the exact text, with no quotes round the value; writing the tag another way would
    // need a change here.
    EXPECT_NE(r->body.find("http-equiv=refresh"), std::string::npos);
}

}  // namespace
}  // namespace hexpeg::server::testing
