-- A server function granted to anybody after the grants took every function from everybody
-- (its line in its file is left open: another change may move it).
grant execute on function public.fn_database_status() to public;
