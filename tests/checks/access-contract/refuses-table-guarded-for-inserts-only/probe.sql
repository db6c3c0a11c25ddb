-- A guard that leaves out a write the clients are granted.
\ir shift_notes.sql
grant select, insert (shift_id, note), update (note) on public."SHIFT_NOTES" to authenticated;
create trigger t20_guard before insert on public."SHIFT_NOTES"
    for each row execute function app.guard('shift_c', 'crear notas', '-', '', '-', '');
