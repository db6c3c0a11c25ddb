-- No request role reads the user search any more: it needs no exception.
revoke all on public.vw_user_search from public, anon, authenticated;
