-- The record below reads a key its table does not have.
\ir shift_notes.sql
