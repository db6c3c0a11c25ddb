-- Views that run with the caller's rights, however the option's value is spelt.
create view public.vw_shift_names with (security_invoker = yes) as select shift_id, shift_name from "SHIFTS";
create view public.vw_shift_branches with (security_invoker = 1) as select shift_id, branch_id from "SHIFTS";
create view public.vw_shift_ids with (security_invoker = 'TRUE') as select shift_id from "SHIFTS";
grant select on public.vw_shift_names, public.vw_shift_branches, public.vw_shift_ids to authenticated;
