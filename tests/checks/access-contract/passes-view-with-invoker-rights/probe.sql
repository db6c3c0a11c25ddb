-- A view clients read runs with their rights, however the option is written; one nobody is
-- granted needs nothing.
create view public.vw_shifts_by_branch with (security_invoker = true) as
select shift_id, branch_id, shift_name from "SHIFTS";
grant select on public.vw_shifts_by_branch to authenticated;

create view public.vw_shift_count as select count(*) as shifts from "SHIFTS";

create view public.vw_shift_names with (security_invoker = on) as select shift_id, shift_name from "SHIFTS";
create view public.vw_shift_branches with (security_invoker) as select shift_id, branch_id from "SHIFTS";
grant select on public.vw_shift_names, public.vw_shift_branches to anon;
