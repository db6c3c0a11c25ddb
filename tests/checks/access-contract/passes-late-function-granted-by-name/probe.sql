-- A function made after the grants, as a late file or a migration makes one: nobody's until it
-- is granted, then the request roles' it is granted to by name.
create function public.fn_branch_order_count(p_branch_id text) returns bigint
language sql stable as $$ select count(*) from "ORDERS" where branch_id = p_branch_id::uuid $$;
grant execute on function public.fn_branch_order_count(text) to authenticated;

create function public.fn_shift_count() returns bigint
language sql stable as $$ select count(*) from "SHIFTS" $$;
