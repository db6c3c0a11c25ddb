-- A record of a table, one of a view and one of a function's answer, each reading its columns;
-- a nested record's key is no column.
\ir shift_notes.sql
create view public.vw_shift_notes_by_shift with (security_invoker = true) as
select n.shift_note_id, n.note, s.shift_name from "SHIFT_NOTES" n join "SHIFTS" s using (shift_id);
create function public.fn_shift_note_count(p_shift_id text) returns table (shift_id uuid, notes bigint)
language sql as $$ select p_shift_id::uuid, count(*) from "SHIFT_NOTES" where shift_id = p_shift_id::uuid $$;
