-- Demo data: a restaurant a newcomer can sign in to (accounts in accounts.txt).
-- Fixed identifiers make the rows easy to name in tests and by hand:
--   accounts   1111… owner, 2222… waiter, 3333… cashier in two branches, 4444… owner of another company
--   companies  c000…01 demo company, c000…02 the other company
--   branches   b000…01 Casa central, b000…02 Sucursal Norte, b000…03 the other company's branch
--   roles      a000…01 Dueño, a000…02 Mozo, a000…03 Cajero, a000…04 Encargado, a000…05 the other owner
--   user roles e000…01 owner (Casa central), e000…02 owner (Norte), e000…03 waiter (Casa central),
--              e000…04 cashier (Casa central), e000…05 manager (Norte), e000…06 other owner

do $$
declare
    c1 constant uuid := 'c0000000-0000-4000-8000-000000000001';
    c2 constant uuid := 'c0000000-0000-4000-8000-000000000002';
    b1 constant uuid := 'b0000000-0000-4000-8000-000000000001';
    b2 constant uuid := 'b0000000-0000-4000-8000-000000000002';
    b3 constant uuid := 'b0000000-0000-4000-8000-000000000003';
    u_owner   constant uuid := '11111111-1111-4111-8111-111111111111';
    u_waiter  constant uuid := '22222222-2222-4222-8222-222222222222';
    u_cashier constant uuid := '33333333-3333-4333-8333-333333333333';
    u_other   constant uuid := '44444444-4444-4444-8444-444444444444';
    v_role uuid;
begin
    insert into auth.users (id, email, encrypted_password, email_confirmed_at) values
        (u_owner,   'dueno@velmora.test',     extensions.crypt('Dueno-2024', extensions.gen_salt('bf')), now()),
        (u_waiter,  'mozo@velmora.test',      extensions.crypt('Mozo-2024', extensions.gen_salt('bf')), now()),
        (u_cashier, 'cajera@velmora.test',    extensions.crypt('Cajera-2024', extensions.gen_salt('bf')), now()),
        (u_other,   'otra.duena@velmora.test', extensions.crypt('Otra-2024', extensions.gen_salt('bf')), now());

    insert into "USERS" (user_id, user_name, user_surname, phone_number, birth_date, email, national_identity_number) values
        (u_owner,   'Martina', 'Gómez',    '1155550001', '1985-03-12 03:00:00+00', 'dueno@velmora.test', '30111222'),
        (u_waiter,  'Lucas',   'Fernández', '1155550002', '1998-07-01 03:00:00+00', 'mozo@velmora.test', '40111222'),
        (u_cashier, 'Sofía',   'Ramírez',  '1155550003', '1993-11-20 03:00:00+00', 'cajera@velmora.test', '35111222'),
        (u_other,   'Julieta', 'Paz',      '1155550004', '1980-01-05 03:00:00+00', 'otra.duena@velmora.test', '28111222');

    insert into "COMPANIES" (company_id, company_name, legal_name, start_of_activities, address, description,
                             tax_identification, tax_situation, gross_income_number, first_time_bonus,
                             first_time_bonus_amount, cashback_per_order, cashback_percentage,
                             time_to_redeem, redemption_limit_per_day)
    values (c1, 'La Esquina Bodegón', 'La Esquina S.R.L.', '2019-04-01', 'Av. Corrientes 1234, CABA',
            'Bodegón porteño de barrio', '30712345679', 'Responsable Inscripto', '901-123456-7',
            true, 500, true, 0.05, 60, 2),
           (c2, 'Café del Puerto', 'Café del Puerto S.A.', '2021-09-15', 'Dársena Norte 10, CABA',
            'Cafetería', '30798765432', 'Monotributista', '902-765432-1', false, 0, false, 0, 60, 1);
    perform app.default_payment_methods(c1);
    perform app.default_payment_methods(c2);

    -- Roles: the owner has every flag; the others what their job needs.
    perform app.create_owner_role(c1, 'a0000000-0000-4000-8000-000000000001');
    perform app.create_owner_role(c2, 'a0000000-0000-4000-8000-000000000005');
    insert into "ROLES" (role_id, company_id, role_name, description) values
        ('a0000000-0000-4000-8000-000000000002', c1, 'Mozo', 'Toma pedidos en las mesas'),
        ('a0000000-0000-4000-8000-000000000003', c1, 'Cajero', 'Cobra, factura y maneja la caja'),
        ('a0000000-0000-4000-8000-000000000004', c1, 'Encargado', 'Administra la sucursal');
    insert into "ROLE_PERMISSIONS" (role_id, order_c, read_my_orders, order_u)
    values ('a0000000-0000-4000-8000-000000000002', true, true, true);
    insert into "ROLE_PERMISSIONS" (role_id, order_c, read_all_orders, read_my_orders, order_u, order_d,
                                    cash_count_c, cash_count_r, close_cash_count, create_cash_register_movement,
                                    read_all_cash_register_movements, read_my_cash_register_movements, manage_invoices)
    values ('a0000000-0000-4000-8000-000000000003', true, true, true, true, true, true, true, true, true, true, true, true);
    insert into "ROLE_PERMISSIONS" (role_id, order_c, read_all_orders, read_my_orders, order_u, order_d, menu_c, menu_u,
                                    menu_d, branch_u, cash_count_c, cash_count_r, close_cash_count, cash_count_d,
                                    cash_register_c, cash_register_u, cash_register_d, shift_c, shift_u, shift_d,
                                    invite_user, read_metrics, create_cash_register_movement,
                                    read_all_cash_register_movements, read_my_cash_register_movements,
                                    sectors_and_tables_c, sectors_and_tables_u, sectors_and_tables_d, manage_invoices)
    values ('a0000000-0000-4000-8000-000000000004', true, true, true, true, true, true, true, true, true, true, true,
            true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true);

    -- Branches: each starts with its counter, simple-sale and delivery sectors and a register.
    insert into "BRANCHES" (branch_id, company_id, branch_name, address, branch_number, phone_number) values
        (b1, c1, 'Casa central', 'Av. Corrientes 1234, CABA', 1, '1143210001'),
        (b2, c1, 'Sucursal Norte', 'Av. Cabildo 2500, CABA', 2, '1143210002'),
        (b3, c2, 'Puerto Madero', 'Dársena Norte 10, CABA', 1, '1143219999');

    insert into "USER_ROLES" (user_role_id, role_id, user_id, branch_id) values
        ('e0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000001', u_owner, b1),
        ('e0000000-0000-4000-8000-000000000002', 'a0000000-0000-4000-8000-000000000001', u_owner, b2),
        ('e0000000-0000-4000-8000-000000000003', 'a0000000-0000-4000-8000-000000000002', u_waiter, b1),
        ('e0000000-0000-4000-8000-000000000004', 'a0000000-0000-4000-8000-000000000003', u_cashier, b1),
        ('e0000000-0000-4000-8000-000000000005', 'a0000000-0000-4000-8000-000000000004', u_cashier, b2),
        ('e0000000-0000-4000-8000-000000000006', 'a0000000-0000-4000-8000-000000000005', u_other, b3);

    insert into "INVITED_USERS" (branch_id, role_id, company_id, created_by, invited_user_name, invited_user_surname,
                                 invited_user_national_identity_number, invited_user_email, invited_user_phone_number)
    values (b1, 'a0000000-0000-4000-8000-000000000002', c1, 'e0000000-0000-4000-8000-000000000001',
            'Tomás', 'Herrera', '42111222', 'invitado@velmora.test', '1155550005');
end $$;

-- Branch set-up: dining sectors with their tables, registers, shifts.
do $$
declare
    b1 constant uuid := 'b0000000-0000-4000-8000-000000000001';
    b2 constant uuid := 'b0000000-0000-4000-8000-000000000002';
    v_hall uuid;
    v_terrace uuid;
begin
    insert into "SECTORS" (branch_id, sector_name, description, "rows", "columns")
    values (b1, 'Salón', 'Salón principal', 5, 6) returning sector_id into v_hall;
    insert into "SECTORS" (branch_id, sector_name, description, "rows", "columns")
    values (b1, 'Terraza', 'Mesas al aire libre', 4, 4) returning sector_id into v_terrace;
    insert into "TABLES" (sector_id, table_number, x_axis, y_axis) values
        (v_hall, 1, 0, 0), (v_hall, 2, 1, 0), (v_hall, 3, 2, 0), (v_hall, 4, 0, 2), (v_hall, 5, 1, 2), (v_hall, 6, 2, 2),
        (v_terrace, 10, 0, 0), (v_terrace, 11, 1, 1), (v_terrace, 12, 2, 2);
    insert into "CASH_REGISTERS" (sector_id, branch_id, cash_register_name, description)
    values (v_hall, b1, 'Caja salón', 'Caja del salón y la terraza');
    insert into "SHIFTS" (branch_id, shift_name, description, start_time, end_time) values
        (b1, 'Mañana', 'Turno de mañana', '2024-01-01 11:00:00+00', '2024-01-01 19:00:00+00'),
        (b1, 'Noche', 'Turno de noche', '2024-01-01 22:00:00+00', '2024-01-02 04:00:00+00'),
        (b2, 'Corrido', 'Turno único', '2024-01-01 12:00:00+00', '2024-01-02 02:00:00+00');

    insert into "SECTORS" (branch_id, sector_name, description, "rows", "columns")
    values (b2, 'Salón', 'Salón de la sucursal', 4, 5) returning sector_id into v_hall;
    insert into "TABLES" (sector_id, table_number, x_axis, y_axis) values (v_hall, 1, 0, 0), (v_hall, 2, 1, 0);
end $$;

-- Menu of Casa central: categories, subcategories, products with and without variants.
do $$
declare
    b1 constant uuid := 'b0000000-0000-4000-8000-000000000001';
    v_cat uuid; v_sub uuid; v_prod uuid;
begin
    insert into "CATEGORIES" (branch_id, category_name, description) values (b1, 'Bebidas', 'Frías y calientes')
    returning category_id into v_cat;
    insert into "SUBCATEGORIES" (category_id, subcategory_name, description) values (v_cat, 'Gaseosas', 'Con gas')
    returning subcategory_id into v_sub;
    insert into "PRODUCTS" (subcategory_id, branch_id, product_name, description, has_variants)
    values (v_sub, b1, 'Gaseosa cola', 'Línea cola', true) returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price) values
        (v_prod, 'Cola 500 ml', 1, 1800), (v_prod, 'Cola 1,5 l', 2, 3600);
    insert into "SUBCATEGORIES" (category_id, subcategory_name, description) values (v_cat, 'Cervezas', 'Tiradas y en botella')
    returning subcategory_id into v_sub;
    insert into "PRODUCTS" (subcategory_id, branch_id, product_name, description, has_variants)
    values (v_sub, b1, 'Cerveza rubia', 'Tirada', true) returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price) values
        (v_prod, 'Pinta', 3, 3200), (v_prod, 'Media pinta', 4, 2000);
    insert into "PRODUCTS" (category_id, branch_id, product_name, description)
    values (v_cat, b1, 'Agua mineral', 'Sin gas, 500 ml') returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price)
    values (v_prod, 'Agua mineral', 5, 1500);

    insert into "CATEGORIES" (branch_id, category_name, description) values (b1, 'Comidas', 'Platos del bodegón')
    returning category_id into v_cat;
    insert into "SUBCATEGORIES" (category_id, subcategory_name, description) values (v_cat, 'Minutas', 'Al plato')
    returning subcategory_id into v_sub;
    insert into "PRODUCTS" (subcategory_id, branch_id, product_name, description, has_variants)
    values (v_sub, b1, 'Milanesa', 'De ternera', true) returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price) values
        (v_prod, 'Milanesa con papas', 10, 9500), (v_prod, 'Milanesa napolitana', 11, 11500);
    insert into "SUBCATEGORIES" (category_id, subcategory_name, description) values (v_cat, 'Pastas', 'Caseras')
    returning subcategory_id into v_sub;
    insert into "PRODUCTS" (subcategory_id, branch_id, product_name, description)
    values (v_sub, b1, 'Ñoquis con tuco', 'Ñoquis de papa') returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price)
    values (v_prod, 'Ñoquis con tuco', 12, 8700);

    insert into "CATEGORIES" (branch_id, category_name, description) values (b1, 'Postres', 'Dulces de la casa')
    returning category_id into v_cat;
    insert into "PRODUCTS" (category_id, branch_id, product_name, description)
    values (v_cat, b1, 'Flan casero', 'Con dulce de leche') returning product_id into v_prod;
    insert into "PRODUCT_VARIANTS" (product_id, product_variant_name, product_variant_number, price)
    values (v_prod, 'Flan casero', 20, 4200);
    insert into "PRODUCT_VARIANT_HISTORY" (product_variant_id, product_variant_name, product_variant_number, price, action, is_active)
    select v.product_variant_id, v.product_variant_name, v.product_variant_number, v.price, 'Creación', v.is_active
      from "PRODUCT_VARIANTS" v join "PRODUCTS" p using (product_id) where p.branch_id = b1;
end $$;

-- Clients with loyalty balances.
do $$
declare
    c1 constant uuid := 'c0000000-0000-4000-8000-000000000001';
begin
    insert into "CLIENTS" (client_id, company_id, client_name, client_surname, birth_date, national_identity_number,
                           email, phone_number) values
        ('d0000000-0000-4000-8000-000000000001', c1, 'Ana', 'López', '1990-02-14 03:00:00+00', '33444555', 'ana.lopez@correo.test', '1166660001'),
        ('d0000000-0000-4000-8000-000000000002', c1, 'Bruno', 'Martínez', '1987-06-30 03:00:00+00', '31444555', 'bruno.m@correo.test', '1166660002'),
        ('d0000000-0000-4000-8000-000000000003', c1, 'Carla', 'Suárez', '2000-10-09 03:00:00+00', '42444555', 'carla.s@correo.test', '1166660003');
    insert into "CLIENTS" (client_id, company_id, client_name, client_surname, national_identity_number, company_name,
                           tax_identification, email)
    values ('d0000000-0000-4000-8000-000000000004', c1, 'Diego', 'Ibarra', '27444555', 'Ibarra Servicios S.A.',
            '30711122233', 'compras@ibarra.test');
    perform app.add_balance('d0000000-0000-4000-8000-000000000001', c1, null, 500, 'Bono de bienvenida', 'Primera compra');
    perform app.add_balance('d0000000-0000-4000-8000-000000000001', c1, null, 1200, 'Cashback', 'Cashback de compras anteriores');
    perform app.add_balance('d0000000-0000-4000-8000-000000000002', c1, null, 500, 'Bono de bienvenida', 'Primera compra');
    perform app.add_balance('d0000000-0000-4000-8000-000000000002', c1, null, -300, 'Canje', 'Canje en una compra anterior');
end $$;

-- Orders in every state, made through the same server functions the client calls, acting
-- as the demo cashier in Casa central.
do $$
declare
    b1 constant uuid := 'b0000000-0000-4000-8000-000000000001';
    v_main_reg uuid; v_hall_reg uuid; v_hall uuid; v_counter uuid; v_simple uuid;
    v_cash uuid; v_change uuid; v_card uuid;
    v_order uuid;
    v_count uuid;
begin
    perform set_config('request.jwt.claims', json_build_object('sub', '33333333-3333-4333-8333-333333333333',
                                                               'email', 'cajera@velmora.test', 'role', 'authenticated')::text, true);
    perform set_config('request.headers', '{"user_role_id":"e0000000-0000-4000-8000-000000000004"}', true);
    select cash_register_id into v_main_reg from "CASH_REGISTERS" where branch_id = b1 and cash_register_name = 'Caja principal';
    select cash_register_id into v_hall_reg from "CASH_REGISTERS" where branch_id = b1 and cash_register_name = 'Caja salón';
    select sector_id into v_hall from "SECTORS" where branch_id = b1 and sector_name = 'Salón';
    select sector_id into v_counter from "SECTORS" where branch_id = b1 and is_counter;
    select sector_id into v_simple from "SECTORS" where branch_id = b1 and is_simple;
    select payment_method_id into v_cash from "PAYMENT_METHODS" where company_id = app.branch_company(b1) and payment_method_name = 'Efectivo';
    select payment_method_id into v_change from "PAYMENT_METHODS" where company_id = app.branch_company(b1) and is_change;
    select payment_method_id into v_card from "PAYMENT_METHODS" where company_id = app.branch_company(b1) and payment_method_name = 'Tarjeta de débito';

    -- A closed count from yesterday and an open count on each register.
    insert into "CASH_COUNTS" (cash_register_id, created_by, initial_amount, initial_comment, created_at)
    values (v_hall_reg, 'e0000000-0000-4000-8000-000000000004', 10000, 'Apertura de ayer', now() - interval '1 day')
    returning cash_count_id into v_count;
    perform public.fn_close_cash_count(json_build_array(json_build_object('payment_method_id', v_cash, 'payment_method_amount', 10000)),
                                       'e0000000-0000-4000-8000-000000000004', 'Cierre sin novedades', v_count::text, 10000);
    insert into "CASH_COUNTS" (cash_register_id, created_by, initial_amount, initial_comment)
    values (v_hall_reg, 'e0000000-0000-4000-8000-000000000004', 15000, 'Apertura del turno'),
           (v_main_reg, 'e0000000-0000-4000-8000-000000000004', 5000, 'Apertura del turno');
    insert into "CASH_REGISTER_MOVEMENTS" (cash_register_id, payment_method_id, created_by, cash_register_movement_amount,
                                           cash_register_movement_comment, branch_id)
    values (v_hall_reg, v_cash, 'e0000000-0000-4000-8000-000000000004', -2500, 'Compra de hielo', b1);

    -- Open order on table 1 with two sub-orders.
    insert into "ORDERS" (created_by, table_id, sector_id, branch_id, cutlery, order_comment)
    select 'e0000000-0000-4000-8000-000000000003', table_id, v_hall, b1, 2, 'Sin sal'
      from "TABLES" where sector_id = v_hall and table_number = 1 returning order_id into v_order;
    perform public.fn_create_sub_order_and_sub_order_items(v_order::text, 'Primero las bebidas',
        (select json_agg(json_build_object('product_variant_id', product_variant_id, 'quantity', 2))
           from "PRODUCT_VARIANTS" where product_variant_name in ('Pinta')));
    perform public.fn_create_sub_order_and_sub_order_items(v_order::text, '',
        (select json_agg(json_build_object('product_variant_id', product_variant_id, 'quantity', 1,
                                           'sub_order_item_comment', 'Bien cocida'))
           from "PRODUCT_VARIANTS" where product_variant_name in ('Milanesa con papas', 'Milanesa napolitana')));

    -- Closed, waiting for payment, on table 2, with a client.
    insert into "ORDERS" (created_by, table_id, client_id, sector_id, branch_id, cutlery)
    select 'e0000000-0000-4000-8000-000000000003', table_id, 'd0000000-0000-4000-8000-000000000002', v_hall, b1, 3
      from "TABLES" where sector_id = v_hall and table_number = 2 returning order_id into v_order;
    perform public.fn_create_sub_order_and_sub_order_items(v_order::text, '',
        (select json_agg(json_build_object('product_variant_id', product_variant_id, 'quantity', 3))
           from "PRODUCT_VARIANTS" where product_variant_name in ('Ñoquis con tuco', 'Agua mineral')));
    update "ORDERS" set closing_at = now() where order_id = v_order;

    -- Paid at the counter, cash with change, and invoiced.
    insert into "ORDERS" (created_by, sector_id, branch_id, cutlery)
    values ('e0000000-0000-4000-8000-000000000004', v_counter, b1, 1) returning order_id into v_order;
    perform public.fn_create_sub_order_and_sub_order_items(v_order::text, '',
        (select json_agg(json_build_object('product_variant_id', product_variant_id, 'quantity', 1))
           from "PRODUCT_VARIANTS" where product_variant_name in ('Flan casero', 'Cola 500 ml')));
    perform public.fn_pay_order(json_build_array(
            json_build_object('order_id', v_order, 'payment_method_id', v_cash, 'order_payment_method_amount', 10000),
            json_build_object('order_id', v_order, 'payment_method_id', v_change, 'order_payment_method_amount', -4000)),
        v_hall_reg::text, v_order::text);
    perform public.fn_create_arg_invoice(6, 1, 99, 0, v_order::text);

    -- Paid on the terrace by card, with a client, not invoiced.
    insert into "ORDERS" (created_by, table_id, client_id, sector_id, branch_id, cutlery)
    select 'e0000000-0000-4000-8000-000000000003', t.table_id, 'd0000000-0000-4000-8000-000000000001', t.sector_id, b1, 2
      from "TABLES" t join "SECTORS" s using (sector_id) where s.branch_id = b1 and s.sector_name = 'Terraza' and t.table_number = 10
    returning order_id into v_order;
    perform public.fn_create_sub_order_and_sub_order_items(v_order::text, '',
        (select json_agg(json_build_object('product_variant_id', product_variant_id, 'quantity', 2))
           from "PRODUCT_VARIANTS" where product_variant_name in ('Media pinta')));
    perform public.fn_pay_order(json_build_array(json_build_object('payment_method_id', v_card,
                                    'order_payment_method_amount', (select total from "ORDERS" where order_id = v_order))),
                                v_hall_reg::text, v_order::text);

    -- Cancelled at the counter.
    insert into "ORDERS" (created_by, sector_id, branch_id, cutlery, order_comment)
    values ('e0000000-0000-4000-8000-000000000004', v_counter, b1, 1, 'El cliente se retiró') returning order_id into v_order;
    perform public.fn_create_sub_order_and_sub_order_items(v_order::text, '',
        (select json_agg(json_build_object('product_variant_id', product_variant_id, 'quantity', 1))
           from "PRODUCT_VARIANTS" where product_variant_name in ('Cola 1,5 l')));
    update "ORDERS" set order_is_canceled = true where order_id = v_order;

    -- Simple sales: one plain, one redeeming part of a client's balance.
    perform public.fn_create_order_simple(json_build_array(json_build_object('payment_method_id', v_cash,
                                              'order_payment_method_amount', 2500)),
                                          v_main_reg::text, v_simple::text, 'null', null, 2500);
    perform public.fn_create_order_simple(json_build_array(json_build_object('payment_method_id', v_cash,
                                              'order_payment_method_amount', 3000)),
                                          v_main_reg::text, v_simple::text, 'd0000000-0000-4000-8000-000000000001', 1000, 3000);
end $$;
