-- Players and their login sessions.
CREATE TABLE accounts (
    id            bigserial PRIMARY KEY,
    name          text NOT NULL CHECK (name ~ '^[A-Za-z0-9_-]{3,24}$'),
    -- libsodium's Argon2id string: algorithm, cost, salt and hash together.
    password_hash text NOT NULL,
    created_at    timestamptz NOT NULL DEFAULT now()
);
-- "Alice" and "alice" are one name, so nobody can pass for another on a board.
CREATE UNIQUE INDEX accounts_name_key ON accounts (lower(name));

-- A token is "selector.secret": the selector finds the row, and only the secret's SHA-256 is
-- kept, so a copy of this table logs nobody in.
CREATE TABLE sessions (
    id          bigserial PRIMARY KEY,
    selector    text NOT NULL UNIQUE,
    secret_hash bytea NOT NULL,
    account_id  bigint NOT NULL REFERENCES accounts ON DELETE CASCADE,
    created_at  timestamptz NOT NULL DEFAULT now(),
    expires_at  timestamptz NOT NULL
);
CREATE INDEX sessions_expiry ON sessions (expires_at);
