-- A view clients read runs with their rights; one nobody is granted needs nothing.
create view public.vw_shifts_by_branch with (security_invoker = true) as
select shift_id, branch_id, shift_name from "SHIFTS";
grant select on public.vw_shifts_by_branch to authenticated;

create view public.vw_shift_count as select count(*) as shifts from "SHIFTS";
