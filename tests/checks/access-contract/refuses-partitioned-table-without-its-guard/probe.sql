-- A partitioned table clients may write is a table like any other.
create table public."SHIFT_LOGS" (
    shift_id uuid not null,
    logged   date not null,
    note     text
) partition by range (logged);
grant select, insert (shift_id, logged, note) on public."SHIFT_LOGS" to anon;
