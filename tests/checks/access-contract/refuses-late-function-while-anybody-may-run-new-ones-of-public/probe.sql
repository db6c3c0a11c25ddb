-- The functions' owner lets anybody run what it makes in the exposed schema alone, then a late
-- file makes a function there.
alter default privileges in schema public grant execute on functions to public;
create function public.fn_branch_order_count(p_branch_id text) returns bigint
language sql stable security definer set search_path = public, pg_temp as $$ select count(*) from "ORDERS" where branch_id = p_branch_id::uuid $$;
