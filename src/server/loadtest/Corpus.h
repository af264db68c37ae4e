// Corpus: the load test's matches, all of one tournament's board, played by the headless bot
// with its aim varied, made once and kept; and the ways a load test tampers with one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hexpeg::server {

/// One kept match: its replay as the game wrote it and the score it submitted.
struct CorpusMatch {
    std::string replay;
    int32_t score = 0;
    uint64_t botSeed = 0;
};

/// What a tampered entrant sends instead of its match.
enum class Tamper {
    ScoreOnly,     // a higher score than its replay records
    ReplayScore,   // the replay's submitted score and summary raised with it
    OneTouchMoved  // one tap of the match moved to the screen's corner
};

/// A submission: the score and the replay's bytes.
struct Submission {
    int32_t score = 0;
    std::string replay;
};

class Corpus {
public:
    struct Options {
        std::string dir;  // kept here, one file a match
        std::string exe;  // the game that plays the matches
        uint64_t seed = 0;
        int64_t match = 1;
        int size = 500;
        int jobs = 4;
    };

    /// Loads the kept matches of (seed, match), carries over those of another build that this
    /// build's check reproduces, and plays the missing ones; returns false with `error` when
    /// too few could be made.
    bool Prepare(const Options& options, std::string& error);

    const std::vector<CorpusMatch>& matches() const { return matches_; }
    /// How many kept replays differ in their inputs (a corpus of copies would test nothing).
    int DistinctMatches() const;
    int DistinctScores() const;
    /// Seconds spent playing missing matches in this run.
    double madeSeconds() const { return madeSeconds_; }
    int made() const { return made_; }
    /// Kept matches of another build carried over in this run, and the seconds it took.
    int carried() const { return carried_; }
    double carriedSeconds() const { return carriedSeconds_; }

private:
    std::vector<CorpusMatch> matches_;
    double madeSeconds_ = 0;
    int made_ = 0;
    int carried_ = 0;
    double carriedSeconds_ = 0;
};

/// The submission a tampered entrant makes of `match`; empty replay when it cannot be made.
Submission TamperWith(const CorpusMatch& match, Tamper how);

}  // namespace hexpeg::server
