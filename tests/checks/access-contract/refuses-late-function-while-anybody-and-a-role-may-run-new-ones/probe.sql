-- The functions' owner lets anybody and the signed-in role run what it makes from now on: a default
-- of its own that names PUBLIC among others, then a late file makes a function.
alter default privileges grant execute on functions to public, authenticated;
create function public.fn_branch_order_count(p_branch_id text) returns bigint
language sql stable security definer set search_path = public, pg_temp as $$ select count(*) from "ORDERS" where branch_id = p_branch_id::uuid $$;
