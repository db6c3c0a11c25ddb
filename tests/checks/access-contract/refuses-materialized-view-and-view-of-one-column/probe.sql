-- A materialized view holds rows read with its owner's rights; a view granted one column is read.
create materialized view public.vw_shift_names as select shift_id, shift_name from "SHIFTS";
grant select on public.vw_shift_names to authenticated;

create view public.vw_shift_branches as select shift_id, branch_id from "SHIFTS";
grant select (shift_id) on public.vw_shift_branches to anon;
