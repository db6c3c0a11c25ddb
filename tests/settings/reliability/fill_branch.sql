-- Fills a branch with sales, as a long season of a busy restaurant leaves them: a small menu,
-- an open and a closed cash count with movements, and :orders paid orders of one sub-order with
-- two items each, paid in cash into the closed count. Run as the database owner with
--   psql -v branch=<branch id> -v orders=<count> -f fill_branch.sql
\set ON_ERROR_STOP on
begin;
create temporary table fill_ids as
select :'branch'::uuid as branch_id,
       (select ur.user_role_id from "USER_ROLES" ur where ur.branch_id = :'branch'::uuid order by ur.created_at limit 1) as role_id,
       (select sector_id from "SECTORS" where branch_id = :'branch'::uuid and is_counter limit 1) as sector_id,
       (select cash_register_id from "CASH_REGISTERS" where branch_id = :'branch'::uuid order by cash_register_name limit 1) as register_id,
       (select pm.payment_method_id from "PAYMENT_METHODS" pm join "BRANCHES" b using (company_id)
         where b.branch_id = :'branch'::uuid and pm.is_cash limit 1) as cash_id;

insert into "CATEGORIES" (branch_id, category_name) select branch_id, 'Temporada' from fill_ids;
insert into "PRODUCTS" (category_id, branch_id, product_name, has_variants)
select c.category_id, f.branch_id, 'Plato de temporada', true
  from fill_ids f join "CATEGORIES" c on c.branch_id = f.branch_id and c.category_name = 'Temporada';
insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, price)
select p.product_id, v.name, v.price
  from fill_ids f join "PRODUCTS" p on p.branch_id = f.branch_id and p.product_name = 'Plato de temporada',
       (values ('Chico', 3000), ('Grande', 5000)) v(name, price);

insert into "CASH_COUNTS" (cash_register_id, branch_id, created_by, initial_amount)
select register_id, branch_id, role_id, 1000 from fill_ids;
create temporary table fill_count as
select cash_count_id from "CASH_COUNTS" c join fill_ids f on c.cash_register_id = f.register_id and c.closed_at is null;
-- The count is opened apart, as a cashier opens it before selling: a writer takes a count's turn
-- before any number, and the opening took the count's. The movements come before the orders for
-- the same reason.
commit;
begin;
insert into "CASH_REGISTER_MOVEMENTS" (cash_register_id, payment_method_id, created_by, cash_register_movement_amount, branch_id)
select f.register_id, f.cash_id, f.role_id, case when g % 2 = 0 then 500 else -200 end, f.branch_id
  from fill_ids f, generate_series(1, 20) g;

insert into "ORDERS" (created_by, sector_id, branch_id, cash_count_id, paid_at, closing_at)
select f.role_id, f.sector_id, f.branch_id, (select cash_count_id from fill_count), now(), now()
  from fill_ids f, generate_series(1, :orders);
insert into "SUB_ORDERS" (order_id)
select o.order_id from "ORDERS" o join fill_ids f using (branch_id) where o.cash_count_id = (select cash_count_id from fill_count);
insert into "SUB_ORDER_ITEMS" (product_variant_id, sub_order_id, quantity, sub_order_item_subtotal)
select v.product_variant_id, s.sub_order_id, 1, v.price
  from "SUB_ORDERS" s join "ORDERS" o using (order_id) join fill_ids f on f.branch_id = o.branch_id
  join "PRODUCTS" p on p.branch_id = f.branch_id and p.product_name = 'Plato de temporada'
  join "PRODUCT_VARIANTS" v on v.product_id = p.product_id;
insert into "ORDER_PAYMENT_METHODS" (order_id, payment_method_id, order_payment_method_amount)
select o.order_id, f.cash_id, o.total from "ORDERS" o join fill_ids f using (branch_id)
 where o.cash_count_id = (select cash_count_id from fill_count);
-- The count is closed apart, as a cashier closes it: its row is the last step of the lock order,
-- after the kept shares of the orders that the sales' commit writes.
commit;
begin;
update "CASH_COUNTS" set closed_at = now(), closed_by = (select role_id from fill_ids), total_user = total_system
 where cash_count_id = (select cash_count_id from fill_count);
commit;
