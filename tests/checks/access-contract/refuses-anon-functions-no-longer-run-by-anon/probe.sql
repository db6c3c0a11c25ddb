-- ANON_FUNCTIONS names a function anon may no longer run, and one the stand-in no longer has.
revoke execute on function public.fn_database_status() from anon;
drop function public.fn_invited_user_information(text);
