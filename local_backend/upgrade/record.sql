-- The migrations (local_backend/sql/migrations/, by file name) a database has run, so that the
-- upgrade runs each once. A database made anew from the schema files records every migration
-- of its tree as run: its files already do what they do. One made before this record has none,
-- and runs them all once; each is harmless where its rule already holds.
set client_min_messages = warning;
create schema if not exists upgrade;
create table if not exists upgrade.migrations (
    name   text primary key,
    ran_at timestamptz not null default now()
);
reset client_min_messages;
