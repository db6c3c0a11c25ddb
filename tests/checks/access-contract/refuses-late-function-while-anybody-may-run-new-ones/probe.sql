-- A database whose new functions anybody may run, as PostgreSQL makes them: a function a late
-- file makes answers a branch's order count to any caller with the API key.
alter default privileges grant execute on functions to public;
create function public.fn_branch_order_count(p_branch_id text) returns bigint
language sql stable security definer set search_path = public, pg_temp as $$ select count(*) from "ORDERS" where branch_id = p_branch_id::uuid $$;
