-- A table of the cases: a shift's notes, with row security.
create table public."SHIFT_NOTES" (
    shift_note_id uuid primary key default gen_random_uuid(),
    shift_id      uuid not null references public."SHIFTS" (shift_id) on delete cascade,
    note          text not null
);
alter table public."SHIFT_NOTES" enable row level security;
create policy member_rows on public."SHIFT_NOTES" for all to authenticated using (true) with check (true);
