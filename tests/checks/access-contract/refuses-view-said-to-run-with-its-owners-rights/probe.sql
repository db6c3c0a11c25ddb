-- A view whose option says outright that it runs with its owner's rights.
create view public.vw_shifts_by_branch with (security_invoker = off) as
select shift_id, branch_id, shift_name from "SHIFTS";
grant select on public.vw_shifts_by_branch to authenticated;
