------------------------------------------------------------------------------------------
-- Sample data: what a branch set up "with sample data" and a newly registered company start
-- with, so that a table order can be taken, charged and printed at once. The danger zone's
-- reset removes it again (every role but the owner's, the branch with its sectors and menu).
------------------------------------------------------------------------------------------

-- A dining room with four tables and its register, and a small menu of drinks and dishes.
create function app.populate_branch(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_hall uuid;
    v_cat  uuid;
    v_sub  uuid;
    v_prod uuid;
    x int;
begin
    insert into "SECTORS" (branch_id, sector_name, description, "rows", "columns")
    values (p_branch, 'Salón', 'Mesas del salón', 5, 6) returning sector_id into v_hall;
    for x in 0..3 loop
        insert into "TABLES" (sector_id, x_axis, y_axis) values (v_hall, x, 0);
    end loop;
    insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name, description)
    values (v_hall, p_branch, 'Caja salón', 'Caja del salón');
    insert into "CATEGORIES" (branch_id, category_name, description)
    values (p_branch, 'Bebidas', 'Bebidas frías y calientes') returning category_id into v_cat;
    insert into "SUBCATEGORIES" (category_id, subcategory_name, description)
    values (v_cat, 'Gaseosas', 'Bebidas con gas') returning subcategory_id into v_sub;
    insert into "PRODUCTS" (subcategory_id, branch_id, product_name, description, has_variants)
    values (v_sub, p_branch, 'Gaseosa', 'Línea cola', true) returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price)
    values (v_prod, 'Gaseosa 500 ml', 1, 1800), (v_prod, 'Gaseosa 1,5 l', 2, 3500);
    insert into "CATEGORIES" (branch_id, category_name, description)
    values (p_branch, 'Comidas', 'Platos principales') returning category_id into v_cat;
    insert into "PRODUCTS" (category_id, branch_id, product_name, description)
    values (v_cat, p_branch, 'Milanesa con papas', 'Milanesa de ternera con papas fritas') returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price)
    values (v_prod, 'Milanesa con papas', 3, 9500);
end $$;

-- The roles a restaurant usually has beside the owner's, each with what its job needs: the
-- waiter takes orders, the cashier charges, invoices and keeps the registers, the manager runs
-- the branch.
create function app.sample_roles(p_company uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_waiter  uuid;
    v_cashier uuid;
    v_manager uuid;
begin
    insert into "ROLES" (company_id, role_name, description)
    values (p_company, 'Mozo', 'Toma pedidos en las mesas') returning role_id into v_waiter;
    insert into "ROLES" (company_id, role_name, description)
    values (p_company, 'Cajero', 'Cobra, factura y maneja la caja') returning role_id into v_cashier;
    insert into "ROLES" (company_id, role_name, description)
    values (p_company, 'Encargado', 'Administra la sucursal') returning role_id into v_manager;
    insert into "ROLE_PERMISSIONS" (role_id, order_c, read_my_orders, order_u)
    values (v_waiter, true, true, true);
    insert into "ROLE_PERMISSIONS" (role_id, order_c, read_all_orders, read_my_orders, order_u, order_d,
                                    cash_count_c, cash_count_r, close_cash_count, create_cash_register_movement,
                                    read_all_cash_register_movements, read_my_cash_register_movements, manage_invoices)
    values (v_cashier, true, true, true, true, true, true, true, true, true, true, true, true);
    insert into "ROLE_PERMISSIONS" (role_id, order_c, read_all_orders, read_my_orders, order_u, order_d, menu_c, menu_u,
                                    menu_d, branch_u, cash_count_c, cash_count_r, close_cash_count, cash_count_d,
                                    cash_register_c, cash_register_u, cash_register_d, shift_c, shift_u, shift_d,
                                    invite_user, read_metrics, create_cash_register_movement,
                                    read_all_cash_register_movements, read_my_cash_register_movements,
                                    sectors_and_tables_c, sectors_and_tables_u, sectors_and_tables_d, manage_invoices)
    values (v_manager, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true,
            true, true, true, true, true, true, true, true, true, true, true, true);
end $$;
