-- Functions anybody signed out may run that ANON_FUNCTIONS does not name: one of the server's
-- granted to anon beside its signed-in callers, and a new one granted to anon alone.
grant execute on function public.fn_metrics(text, text, text, text) to anon;
create function public.fn_shift_count() returns bigint
language sql stable as $$ select count(*) from "SHIFTS" $$;
grant execute on function public.fn_shift_count() to anon;
