-- A guard that leaves out a write the clients are granted.
create table public."SHIFT_NOTES" (
    shift_note_id uuid primary key default gen_random_uuid(),
    shift_id      uuid not null references public."SHIFTS" (shift_id) on delete cascade,
    note          text not null
);
alter table public."SHIFT_NOTES" enable row level security;
create policy member_rows on public."SHIFT_NOTES" for all to authenticated using (true) with check (true);
grant select, insert (shift_id, note), update (note) on public."SHIFT_NOTES" to authenticated;
create trigger t20_guard before insert on public."SHIFT_NOTES"
    for each row execute function app.guard('shift_c', 'crear notas', '-', '', '-', '');
