-- A view clients read that runs with its owner's rights: every company's rows.
create view public.vw_shifts_by_branch as
select shift_id, branch_id, shift_name from "SHIFTS";
grant select on public.vw_shifts_by_branch to authenticated;
