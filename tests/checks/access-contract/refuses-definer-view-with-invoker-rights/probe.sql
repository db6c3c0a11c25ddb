-- The user search runs with the caller's rights now: it needs no exception.
alter view public.vw_user_search set (security_invoker = true);
