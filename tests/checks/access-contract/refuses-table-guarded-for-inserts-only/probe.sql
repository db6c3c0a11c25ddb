-- A guard that leaves out writes the clients are granted: inserts are guarded, changes and
-- removals are not.
\ir shift_notes.sql
grant select, insert (shift_id, note), update (note), delete on public."SHIFT_NOTES" to authenticated;
create trigger t20_guard before insert on public."SHIFT_NOTES"
    for each row execute function app.guard('shift_c', 'crear notas', '-', '', '-', '');
