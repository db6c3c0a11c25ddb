-- A table clients may write, with row security and no write guard: any member may write it.
\ir shift_notes.sql
grant select, insert (shift_id, note), update (note), delete on public."SHIFT_NOTES" to authenticated;
