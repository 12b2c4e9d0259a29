-- A player's best verified run per chart, difficulty and rate. Split by chart into hash
-- partitions: a board's reads and writes touch one partition, and a large board table can
-- later move partitions to other machines without changing a query.
CREATE TABLE board_bests (
    chart_sha256 text NOT NULL,
    difficulty   integer NOT NULL,
    rate_milli   integer NOT NULL,
    account_id   bigint NOT NULL REFERENCES accounts ON DELETE CASCADE,
    run_id       bigint NOT NULL REFERENCES runs ON DELETE CASCADE,
    score        bigint NOT NULL,
    accuracy     double precision,
    played_at    timestamptz NOT NULL,
    PRIMARY KEY (chart_sha256, difficulty, rate_milli, account_id)
) PARTITION BY HASH (chart_sha256);
CREATE TABLE board_bests_0 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 0);
CREATE TABLE board_bests_1 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 1);
CREATE TABLE board_bests_2 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 2);
CREATE TABLE board_bests_3 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 3);
CREATE TABLE board_bests_4 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 4);
CREATE TABLE board_bests_5 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 5);
CREATE TABLE board_bests_6 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 6);
CREATE TABLE board_bests_7 PARTITION OF board_bests FOR VALUES WITH (MODULUS 8, REMAINDER 7);
-- Board order: higher score first, then whoever got there first.
CREATE INDEX board_bests_order ON board_bests (chart_sha256, difficulty, rate_milli, score DESC, played_at, account_id);
CREATE INDEX board_bests_player ON board_bests (account_id);
