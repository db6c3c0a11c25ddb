-- A view made again with "or replace" and no options loses them.
create view public.vw_shifts_by_branch with (security_invoker = true) as
select shift_id, branch_id, shift_name from "SHIFTS";
grant select on public.vw_shifts_by_branch to authenticated;

create or replace view public.vw_shifts_by_branch as
select shift_id, branch_id, shift_name from "SHIFTS";
