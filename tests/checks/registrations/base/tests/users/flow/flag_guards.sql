select * from (values
 ('shift_c', $q$insert into "SHIFTS" (branch_id, shift_name) select branch, 'Trasnoche' from fx$q$),
 ('shift_r', null)) as g(flag, statement);
