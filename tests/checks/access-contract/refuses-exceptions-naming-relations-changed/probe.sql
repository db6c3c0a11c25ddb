-- The relation RECORD_RELATIONS names is gone, and a table is now named after a record NOT_ROWS
-- says is no row.
drop view public.vw_user_roles_by_branch;
create table public."APP_VALUES" (app_value_id uuid primary key);
