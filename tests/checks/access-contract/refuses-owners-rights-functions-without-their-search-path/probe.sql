-- Functions that run with their owner's rights and set no search_path: one the request roles run,
-- one of the private schema a trigger runs, and one whose search_path was reset after it was made.
\ir shift_notes.sql
create function public.fn_shift_note_count(p_shift_id uuid) returns bigint
language sql stable security definer as $$
  select count(*) from "SHIFT_NOTES" where shift_id = p_shift_id
$$;
grant execute on function public.fn_shift_note_count(uuid) to authenticated;

create function app.shift_note_written() returns trigger
language plpgsql security definer as $$
begin
  return new;
end
$$;

create function public.fn_shift_note_total() returns bigint
language sql stable security definer set search_path = public, pg_temp as $$
  select count(*) from "SHIFT_NOTES"
$$;
alter function public.fn_shift_note_total() reset search_path;
