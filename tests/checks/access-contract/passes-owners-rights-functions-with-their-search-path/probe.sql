-- Functions that run with their owner's rights, each with its own search_path: set where it is
-- made, set to nothing (every name written with its schema), set after it was made; and one that
-- runs with its caller's rights, which needs none.
\ir shift_notes.sql
create function public.fn_shift_note_count(p_shift_id uuid) returns bigint
language sql stable security definer set search_path = public, pg_temp as $$
  select count(*) from "SHIFT_NOTES" where shift_id = p_shift_id
$$;
grant execute on function public.fn_shift_note_count(uuid) to authenticated;

create function app.shift_note_written() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  return new;
end
$$;

create function public.fn_shift_note_total() returns bigint
language sql stable security definer as $$
  select count(*) from public."SHIFT_NOTES"
$$;
alter function public.fn_shift_note_total() set search_path = public, pg_temp;

create function public.fn_shift_note_open_count() returns bigint
language sql stable as $$
  select count(*) from "SHIFT_NOTES"
$$;
