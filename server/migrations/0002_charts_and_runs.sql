-- The charts runs are re-played against, by the SHA-256 of their text.
CREATE TABLE charts (
    sha256     text PRIMARY KEY CHECK (sha256 ~ '^[0-9a-f]{64}$'),
    asset      text NOT NULL,
    difficulty integer NOT NULL,
    chart_text text NOT NULL,
    added_at   timestamptz NOT NULL DEFAULT now()
);

-- Every submitted run, kept whatever its verdict. Workers claim pending runs with a lease:
-- a worker that dies leaves its claim to expire, and the run is claimed again.
CREATE TABLE runs (
    id             bigserial PRIMARY KEY,
    account_id     bigint NOT NULL REFERENCES accounts ON DELETE CASCADE,
    client_run_id  uuid NOT NULL,
    chart_sha256   text NOT NULL CHECK (chart_sha256 ~ '^[0-9a-f]{64}$'),
    asset          text NOT NULL,
    difficulty     integer NOT NULL,
    rate_milli     integer NOT NULL,
    settings       text NOT NULL,
    replay         bytea NOT NULL,
    replay_sha256  bytea NOT NULL,
    claimed_score  bigint NOT NULL,
    submitted_at   timestamptz NOT NULL DEFAULT now(),
    status         text NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'verified', 'rejected')),
    claim_id       uuid,
    claimed_until  timestamptz,
    attempts       integer NOT NULL DEFAULT 0,
    verified_score bigint,
    accuracy       double precision,
    max_combo      integer,
    reason         text,
    finished_at    timestamptz,
    UNIQUE (account_id, client_run_id)
);
-- One replay counts once, whoever sends it again.
CREATE UNIQUE INDEX runs_replay_key ON runs (replay_sha256);
-- What the workers scan: only the pending runs, oldest first.
CREATE INDEX runs_pending ON runs (id) WHERE status = 'pending';
CREATE INDEX runs_account ON runs (account_id, id);

-- Each worker's verdict on a run, kept apart from the run: an audit of who verified what.
CREATE TABLE run_verdicts (
    run_id     bigint NOT NULL REFERENCES runs ON DELETE CASCADE,
    claim_id   uuid NOT NULL,
    worker     text NOT NULL,
    status     text NOT NULL,
    reason     text,
    decided_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (run_id, claim_id)
);
