-- A request role that runs a function through a role it belongs to: no grant names it.
create role velmora_case_cashiers nologin;
grant velmora_case_cashiers to authenticated;
create function public.fn_shift_count() returns bigint
language sql stable as $$ select count(*) from "SHIFTS" $$;
grant execute on function public.fn_shift_count() to velmora_case_cashiers;
