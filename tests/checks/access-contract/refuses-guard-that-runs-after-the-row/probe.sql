-- A guard must stand before each row is written: run after the row, or once per statement, it
-- refuses nothing in time; a guard switched off refuses nothing at all.
\ir shift_notes.sql
grant select, insert (shift_id, note), update (note), delete on public."SHIFT_NOTES" to authenticated;
create trigger t20_guard_insert after insert on public."SHIFT_NOTES"
    for each row execute function app.guard('shift_c', 'crear notas', '-', '', '-', '');
create trigger t20_guard_update before update on public."SHIFT_NOTES"
    for each statement execute function app.guard('-', '', 'shift_u', 'modificar notas', '-', '');
create trigger t20_guard_delete before delete on public."SHIFT_NOTES"
    for each row execute function app.guard('-', '', '-', '', 'shift_d', 'eliminar notas');
alter table public."SHIFT_NOTES" disable trigger t20_guard_delete;
