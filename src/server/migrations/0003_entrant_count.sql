-- Each tournament keeps its number of entrants, so letting one in locks its row only for the
-- last statement before the commit, not for a count of every entrant.
ALTER TABLE tournaments ADD COLUMN entrant_count INTEGER NOT NULL DEFAULT 0;
UPDATE tournaments t SET entrant_count =
    (SELECT count(*) FROM entrants e WHERE e.tournament_id = t.id);
