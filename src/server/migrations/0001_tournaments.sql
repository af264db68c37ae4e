-- Tournaments, their entrants, every attempt with its score and check, and the replays.
CREATE TABLE tournaments (
    id             BIGSERIAL PRIMARY KEY,
    name           TEXT NOT NULL,
    seed           NUMERIC(20, 0) NOT NULL CHECK (seed >= 0 AND seed < 18446744073709551616),
    match_number   BIGINT NOT NULL DEFAULT 1 CHECK (match_number >= 1),
    match_seconds  INTEGER NOT NULL CHECK (match_seconds BETWEEN 10 AND 3600),
    balls          INTEGER NOT NULL CHECK (balls BETWEEN 1 AND 100),
    starts_at      TIMESTAMPTZ NOT NULL,
    ends_at        TIMESTAMPTZ NOT NULL CHECK (ends_at > starts_at),
    -- A repeating tournament starts again every repeat_seconds with a new seed.
    repeat_seconds INTEGER CHECK (repeat_seconds IS NULL OR repeat_seconds >= 60),
    series_id      BIGINT REFERENCES tournaments (id),
    max_entrants   INTEGER NOT NULL CHECK (max_entrants >= 1),
    max_attempts   INTEGER NOT NULL CHECK (max_attempts >= 1),
    counts         TEXT NOT NULL CHECK (counts IN ('best', 'latest')),
    created_at     TIMESTAMPTZ NOT NULL DEFAULT now(),
    standings_fixed_at TIMESTAMPTZ
);
CREATE INDEX tournaments_open ON tournaments (ends_at);

CREATE TABLE entrants (
    id            BIGSERIAL PRIMARY KEY,
    tournament_id BIGINT NOT NULL REFERENCES tournaments (id),
    name          TEXT NOT NULL,
    token_hash    BYTEA NOT NULL UNIQUE,
    created_at    TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE INDEX entrants_tournament ON entrants (tournament_id);

CREATE TABLE attempts (
    id            BIGSERIAL PRIMARY KEY,
    entrant_id    BIGINT NOT NULL REFERENCES entrants (id),
    tournament_id BIGINT NOT NULL REFERENCES tournaments (id),
    state         TEXT NOT NULL DEFAULT 'playing'
                  CHECK (state IN ('playing', 'pending', 'accepted', 'refused', 'abandoned')),
    score         INTEGER,
    reason        TEXT,
    replay_hash   BYTEA,
    begun_at      TIMESTAMPTZ NOT NULL DEFAULT now(),
    submitted_at  TIMESTAMPTZ,
    checked_at    TIMESTAMPTZ,
    -- A check worker's claim: another may take the check once the lease has run out.
    lease_until   TIMESTAMPTZ,
    check_tries   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX attempts_entrant ON attempts (entrant_id);
CREATE INDEX attempts_pending ON attempts (submitted_at) WHERE state = 'pending';
CREATE INDEX attempts_ranked ON attempts (tournament_id, score DESC) WHERE state = 'accepted';

-- Stored once per attempt, compressed.
CREATE TABLE replays (
    attempt_id BIGINT PRIMARY KEY REFERENCES attempts (id),
    data       BYTEA NOT NULL,
    raw_size   INTEGER NOT NULL
);

-- A finished tournament's standings, fixed once and kept.
CREATE TABLE standings (
    tournament_id BIGINT NOT NULL REFERENCES tournaments (id),
    rank          INTEGER NOT NULL,
    entrant_id    BIGINT NOT NULL REFERENCES entrants (id),
    score         INTEGER NOT NULL,
    attempts      INTEGER NOT NULL,
    PRIMARY KEY (tournament_id, entrant_id)
);

-- One next round per repeating tournament, however many servers roll it.
CREATE UNIQUE INDEX tournaments_series_round ON tournaments (series_id, starts_at)
    WHERE series_id IS NOT NULL;
