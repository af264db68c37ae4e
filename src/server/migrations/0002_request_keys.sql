-- A client's own id for an enter or a begin, hashed: the same request again, after its answer
-- was lost, is the same entrant or the same match.
ALTER TABLE entrants ADD COLUMN request_hash BYTEA;
CREATE UNIQUE INDEX entrants_request ON entrants (tournament_id, request_hash)
    WHERE request_hash IS NOT NULL;
ALTER TABLE attempts ADD COLUMN request_hash BYTEA;
CREATE UNIQUE INDEX attempts_request ON attempts (entrant_id, request_hash)
    WHERE request_hash IS NOT NULL;
