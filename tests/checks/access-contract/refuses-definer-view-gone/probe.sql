-- The user search is gone: DEFINER_VIEWS still names it.
drop view public.vw_user_search;
