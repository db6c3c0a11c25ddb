-- Danger zone: the bulk deletions of a branch's or a company's data (the metrics are in
-- 63_metrics.sql).

------------------------------------------------------------------------------------------
-- Bulk deletions
------------------------------------------------------------------------------------------

-- The rows that point at a deleted order, invoice or client are found by that key: without these
-- indexes each deleted row's cascade reads the whole table, and a busy branch's sales took more
-- than ten minutes to delete.
create index if not exists orders_invoice_idx on public."ORDERS" (order_invoice_id);
create index if not exists orders_client_idx on public."ORDERS" (client_id);
create index if not exists balance_history_order_idx on public."BALANCE_HISTORY" (order_id);

-- Sales of a branch: orders with their sub-orders, items and payments, invoices, cash
-- counts and movements, and the branch's clients with their balance history. Clients belong to
-- the company, not to a branch: the branch's clients are those whose orders were all made here,
-- and, when this is the company's only branch, every client (one registered without an order
-- included). A client who also bought in another branch stays, with the balance history of that
-- branch's sales; one registered without any order, in a company of several branches, belongs to
-- none of them and stays too.
create function app.delete_sales(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_company     uuid := app.branch_company(p_branch);
    v_only_branch boolean;
    v_clients     uuid[];
    v_lock_timeout text;
begin
    v_only_branch := not exists (select 1 from "BRANCHES" where company_id = v_company and branch_id <> p_branch);
    select coalesce(array_agg(c.client_id), '{}') into v_clients
      from "CLIENTS" c
     where c.company_id = v_company
       and (v_only_branch
            or (exists (select 1 from "ORDERS" o where o.client_id = c.client_id and o.branch_id = p_branch)
                and not exists (select 1 from "ORDERS" o where o.client_id = c.client_id and o.branch_id <> p_branch)));
    -- One deletion of a branch's sales at a time, the second refused at once: each deletes the
    -- orders it finds when it comes to them, and two of them, each finding the orders made since
    -- the other took its rows, deleted them in the order their scans met them, crosswise.
    if not app.advisory_turn('SALES_DELETION', p_branch, true, false) then
        if app.in_danger_zone() then
            raise exception using errcode = 'object_in_use', message = 'Ya se están eliminando las ventas de la sucursal.';
        end if;
        raise exception 'Ya se están eliminando las ventas de la sucursal; vuelve a intentar el borrado en unos segundos.';
    end if;
    -- Every part of the branch's orders taken at once, without waiting, as the deletion of one
    -- order takes its own (app.take_deleted_rows): a request that changes one steps this deletion
    -- back instead of waiting for it crosswise. What the deletion meets after that (the parts of
    -- orders made since, a count or a movement being written, a client) it waits for only
    -- briefly, far below the time after which waits are looked at for deadlocks, and then steps
    -- back in the same words: it holds the branch's orders by then, and a request holding an item
    -- of a newer order, then coming to an order behind a payment that waits for the deletion, met
    -- it crosswise.
    v_lock_timeout := current_setting('lock_timeout');
    perform set_config('lock_timeout', '200ms', true);
    begin
        perform 1 from "SUB_ORDER_ITEMS" i join "SUB_ORDERS" s on s.sub_order_id = i.sub_order_id
          join "ORDERS" o on o.order_id = s.order_id
         where o.branch_id = p_branch for update of i nowait;
        perform 1 from "SUB_ORDERS" s join "ORDERS" o on o.order_id = s.order_id
         where o.branch_id = p_branch for update of s nowait;
        perform 1 from "ORDER_PAYMENT_METHODS" l join "ORDERS" o on o.order_id = l.order_id
         where o.branch_id = p_branch for update of l nowait;
        perform set_config('velmora.rows_taken', p_branch::text, true);
        delete from "ORDERS" where branch_id = p_branch;
        perform set_config('velmora.rows_taken', '', true);
        delete from "ORDER_INVOICES" where branch_id = p_branch;
        delete from "ARG_INVOICES" where branch_id = p_branch;
        -- The counts before their movements: a movement removed while its count still stands is
        -- taken off that count at commit, a write of a count that goes anyway.
        delete from "CASH_COUNTS" where branch_id = p_branch;
        delete from "CASH_REGISTER_MOVEMENTS" where branch_id = p_branch;
        delete from "CLIENTS" where client_id = any(v_clients);
    exception when lock_not_available then
        if app.in_danger_zone() then
            raise;
        end if;
        raise exception 'Hay órdenes de la sucursal que se están modificando en este momento; vuelve a intentar el borrado.';
    end;
    perform set_config('lock_timeout', v_lock_timeout, true);
end $$;

create function app.delete_menu(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    delete from "PRODUCTS" where branch_id = p_branch;
    delete from "SUBCATEGORIES" where category_id in (select category_id from "CATEGORIES" where branch_id = p_branch);
    delete from "CATEGORIES" where branch_id = p_branch;
end $$;

-- Everything of a branch but its people's roles and the branch itself.
create function app.delete_branch_rows(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.delete_sales(p_branch);
    perform app.delete_menu(p_branch);
    delete from "CASH_REGISTERS" where branch_id = p_branch;
    delete from "TABLES" where sector_id in (select sector_id from "SECTORS" where branch_id = p_branch);
    delete from "SECTORS" where branch_id = p_branch;
    delete from "SHIFTS" where branch_id = p_branch;
    delete from "INVITED_USERS" where branch_id = p_branch;
    -- Roles held here may still be named as creators of invitations elsewhere.
    update "INVITED_USERS" set created_by = null
     where created_by in (select user_role_id from "USER_ROLES" where branch_id = p_branch);
end $$;

-- Every cache stamp of the company, in key order, as a commit takes them. A branch's stamp goes
-- with the branch, long before the commit writes the stamps of the company's other branches: a
-- branch made meanwhile took, at its commit, the stamps of the branches before the deleted one
-- and waited for that one, while the deletion, at its commit, waited for one of those. So a
-- deletion takes them all before the branch goes, after the rows it deletes, which a writer
-- holds until its commit takes the stamps; and the company's key it holds keeps a new branch,
-- whose stamp it would take at its commit out of that order, from being made.
create function app.take_company_stamps(p_company uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    perform app.lock_step(8);
    perform 1 from "CACHE_MANAGER_STATUS"
     where branch_id in (select branch_id from "BRANCHES" where company_id = p_company)
     order by branch_id for no key update;
end $$;

-- The branch with its people's roles, once its rows are gone (app.delete_branch_rows).
create function app.delete_branch_itself(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
begin
    delete from "USER_ROLES" where branch_id = p_branch;
    delete from "BRANCHES" where branch_id = p_branch;
end $$;

-- Everything of a branch, the branch included. It takes the company's stamps (step 8) before the
-- branch and its people's roles (step 1) go, so it waits for any row only briefly, far below the
-- deadlock check, whoever calls it (fn_delete_data does so already), and a writer holding one of
-- those rows until its commit takes the stamps goes on while the deletion steps back.
create function app.delete_branch(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_lock_timeout text := current_setting('lock_timeout');
begin
    if not app.waits_bounded() then
        perform set_config('lock_timeout', '200ms', true);
    end if;
    perform app.delete_branch_rows(p_branch);
    perform app.take_company_stamps(app.branch_company(p_branch));
    perform app.delete_branch_itself(p_branch);
    perform set_config('lock_timeout', v_lock_timeout, true);
end $$;

-- A fresh empty branch for a company that lost its last one, with its owners in it. Empty as a
-- branch made without sample data is: the insert trigger gives it only the counter, simple-order
-- and delivery sectors with their registers (a deletion is sent without the populate header),
-- never the sample dining room, tables and menu of a newly registered company.
create function app.replacement_branch(p_company uuid, p_owners uuid[]) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare v_branch uuid; v_owner_role uuid;
begin
    insert into "BRANCHES" (company_id, branch_name, branch_number)
    values (p_company, 'Casa central', 1) returning branch_id into v_branch;
    select role_id into v_owner_role from "ROLES" where company_id = p_company and is_owner order by created_at limit 1;
    insert into "USER_ROLES" (role_id, user_id, branch_id)
    select v_owner_role, u, v_branch from unnest(p_owners) u
    on conflict do nothing;
end $$;

create function app.company_owners(p_company uuid) returns uuid[]
language sql stable security definer set search_path = public, pg_temp as $$
    select coalesce(array_agg(distinct ur.user_id), '{}')
      from "USER_ROLES" ur join "ROLES" r on r.role_id = ur.role_id
     where r.company_id = p_company and r.is_owner;
$$;

-- Why a deletion of the danger zone (p_type, as fn_delete_data takes it) could not be made, in
-- words that name what the person asked for and what to do. p_why: 'busy', a row it must take is
-- being written (an order, a payment, a count, the menu); 'written', a row written meanwhile points
-- at one it deletes (a new order's product at its variant, a new order at its sector); 'deleting',
-- another deletion of a branch's sales holds that branch's turn.
create function app.danger_zone_refusal(p_type bigint, p_why text) returns text
language sql immutable as $$
    select case p_type
           when 1 then 'No se pudieron eliminar las ventas de la sucursal'
           when 2 then 'No se pudo eliminar el menú de la sucursal'
           when 3 then 'No se pudo eliminar la sucursal'
           else 'No se pudieron restablecer los datos de la empresa'
           end
        || case p_why
           when 'deleting' then
               case p_type
               when 1 then ' porque ya se están eliminando en otra operación'
               when 4 then ' porque ya se están eliminando las ventas de una de sus sucursales'
               else ' porque ya se están eliminando las ventas de la sucursal'
               end
               || '; vuelve a intentarlo en unos segundos.'
           when 'written' then
               ' porque se registraron ventas, cajas o productos nuevos mientras se eliminaban; vuelve a '
               || 'intentarlo cuando no haya actividad en ' || case when p_type = 4 then 'la empresa' else 'la sucursal' end
               || '.'
           else
               ' porque hay ventas, cajas o productos que se están modificando en este momento; vuelve a '
               || 'intentarlo cuando no haya actividad en ' || case when p_type = 4 then 'la empresa' else 'la sucursal' end
               || '.'
           end;
$$;

create function public.fn_delete_data(p_type_delete bigint, p_branch_id text, p_company_id text)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_branch  uuid := app.id_arg(p_branch_id, 'la sucursal');
    v_company uuid := app.id_arg(p_company_id, 'la empresa');
    v_owners  uuid[];
    v_lock_timeout text := current_setting('lock_timeout');
    b uuid;
begin
    if p_type_delete is null or p_type_delete not between 1 and 4 then
        raise exception 'El tipo de borrado no es válido.';
    end if;
    if p_type_delete < 4 then
        if v_branch is null or not app.branch_visible(v_branch) then
            raise exception 'La sucursal no existe.';
        end if;
        v_company := app.branch_company(v_branch);
    elsif v_company is null or not app.company_visible(v_company) then
        raise exception 'La empresa no existe.';
    end if;

    -- What the deletion meets on the way it says itself (app.in_danger_zone).
    perform set_config('velmora.danger_zone', p_type_delete::text, true);
    -- A deletion of more than a branch's sales deletes rows that writers of the branch are about to
    -- point at (a table, a register, a client, the branch itself) after it has deleted others they
    -- wait for: an order written meanwhile held its table's and its branch's share locks and
    -- waited for its client, which the deletion had removed, while the deletion waited for the
    -- order to delete the table. So, as the deletion of the sales does, it waits for any row only
    -- briefly, far below the time after which waits are looked at for deadlocks, and then steps
    -- back in words; the writer it met goes on.
    if p_type_delete > 1 then
        perform set_config('lock_timeout', '200ms', true);
    end if;
    begin
        case p_type_delete
        when 1 then
            perform app.require('delete_sales', v_branch, null, 'eliminar las ventas');
            perform app.delete_sales(v_branch);
        when 2 then
            perform app.require('delete_menu_management', v_branch, null, 'eliminar el menú');
            perform app.delete_sales(v_branch);
            perform app.delete_menu(v_branch);
        when 3 then
            perform app.require('delete_branch', v_branch, null, 'eliminar la sucursal');
            -- The company before its user roles, as every removal of user roles (69_membership.sql),
            -- and its key too, so that no branch of it is made until the deletion has written the
            -- stamps it took (app.delete_branch).
            perform app.lock_company(v_company);
            perform 1 from "COMPANIES" where company_id = v_company for update;
            v_owners := app.company_owners(v_company);
            perform app.delete_branch(v_branch);
            if not exists (select 1 from "BRANCHES" where company_id = v_company) then
                perform app.replacement_branch(v_company, v_owners);
            elsif cardinality(app.company_owners(v_company)) = 0 then
                -- The owners held their role only in this branch: they keep it in the others, as a
                -- company always keeps an owner.
                insert into "USER_ROLES" (role_id, user_id, branch_id)
                select r.role_id, u, b.branch_id
                  from unnest(v_owners) u, "BRANCHES" b, "ROLES" r
                 where b.company_id = v_company and r.company_id = v_company and r.is_owner
                on conflict do nothing;
            end if;
        when 4 then
            perform app.require('reset_company_data', null, v_company, 'restablecer los datos de la empresa');
            perform app.lock_company(v_company);
            perform 1 from "COMPANIES" where company_id = v_company for update;
            -- What it deletes of the company beside its branches and their clients, before anything
            -- else: a change of a method's cash flag held the method and waited at its commit for
            -- the stamps, while the reset held them and waited for the method. Their keys it leaves alone until it
            -- deletes them: a movement or a payment being written points at a method, and held up
            -- by the reset it held up another movement that the reset waited for. Rows (step 1)
            -- before the methods' turn (step 3).
            perform 1 from "PAYMENT_METHODS" where company_id = v_company order by payment_method_id
               for no key update;
            perform 1 from "ROLES" where company_id = v_company and not is_owner order by role_id for no key update;
            perform 1 from "INVITED_USERS" where company_id = v_company order by invited_user_id for no key update;
            -- The turn to add the default methods again, before the branches' stamp rows (step 8)
            -- are deleted: an owner adding a method holds it and writes every branch's stamp at
            -- its commit, which met this reset crosswise.
            perform app.take_methods_turn(v_company);
            v_owners := app.company_owners(v_company);
            -- Every branch's rows, and what goes with the company alone, before the stamps and the
            -- branches themselves (app.take_company_stamps).
            for b in select branch_id from "BRANCHES" where company_id = v_company loop
                perform app.delete_branch_rows(b);
            end loop;
            delete from "CLIENTS" where company_id = v_company;
            delete from "INVITED_USERS" where company_id = v_company;
            delete from "PAYMENT_METHODS" where company_id = v_company;
            perform app.take_company_stamps(v_company);
            for b in select branch_id from "BRANCHES" where company_id = v_company loop
                perform app.delete_branch_itself(b);
            end loop;
            delete from "ROLES" where company_id = v_company and not is_owner;
            update "COMPANIES" set legal_name = null, start_of_activities = null, address = null, description = null,
                   photo_url = null, photo_blur_hash = null, tax_identification = null, tax_situation = null,
                   gross_income_number = null, first_time_bonus = false, first_time_bonus_amount = 0,
                   cashback_per_order = false, cashback_percentage = 0, time_to_redeem = 60,
                   redemption_limit_per_day = 1, tip_percentage = 0
             where company_id = v_company;
            perform app.default_payment_methods(v_company);
            perform app.replacement_branch(v_company, v_owners);
        end case;
    -- Nothing of the deletion stays. A row it had to take was held (by a writer, or a step's own
    -- refusal to wait for one), a row written meanwhile points at one it deletes (a waiter's order
    -- opened after it took the orders, whose product keeps its variant, meets the menu's
    -- deletion), or another deletion of sales had the branch's turn: each refused in words about
    -- this deletion, never in those of the step that met it.
    exception
        when lock_not_available then
            raise exception '%', app.danger_zone_refusal(p_type_delete, 'busy');
        when foreign_key_violation then
            raise exception '%', app.danger_zone_refusal(p_type_delete, 'written');
        when object_in_use then
            raise exception '%', app.danger_zone_refusal(p_type_delete, 'deleting');
    end;
    perform set_config('velmora.danger_zone', '', true);
    perform set_config('lock_timeout', v_lock_timeout, true);
end $$;
