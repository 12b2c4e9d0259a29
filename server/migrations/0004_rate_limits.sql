-- Request counts per key and fixed window, shared by every API instance. Unlogged: losing the
-- counts in a crash only forgives a minute of requests, and it spares the write-ahead log.
CREATE UNLOGGED TABLE rate_windows (
    key          text NOT NULL,
    window_start timestamptz NOT NULL,
    hits         integer NOT NULL,
    PRIMARY KEY (key, window_start)
);
