-- Role editor: one call creates or changes a role together with its permission row.
create function public.fn_create_or_update_role_and_role_permissions(
    p_company_id text, p_role_name text, p_description text, p_role_id text,
    p_order_c boolean default null,
    p_read_all_orders boolean default null,
    p_order_u boolean default null,
    p_order_d boolean default null,
    p_user_role_c boolean default null,
    p_user_role_d boolean default null,
    p_menu_c boolean default null,
    p_menu_u boolean default null,
    p_menu_d boolean default null,
    p_branch_c boolean default null,
    p_branch_u boolean default null,
    p_company_u boolean default null,
    p_role_and_role_permissions_c boolean default null,
    p_role_and_role_permissions_u boolean default null,
    p_role_and_role_permissions_d boolean default null,
    p_cash_count_c boolean default null,
    p_cash_count_r boolean default null,
    p_close_cash_count boolean default null,
    p_cash_count_d boolean default null,
    p_payment_method_c boolean default null,
    p_payment_method_u boolean default null,
    p_payment_method_d boolean default null,
    p_cash_register_c boolean default null,
    p_cash_register_u boolean default null,
    p_cash_register_d boolean default null,
    p_shift_c boolean default null,
    p_shift_u boolean default null,
    p_shift_d boolean default null,
    p_invite_user boolean default null,
    p_read_my_orders boolean default null,
    p_read_metrics boolean default null,
    p_delete_sales boolean default null,
    p_delete_menu_management boolean default null,
    p_delete_branch boolean default null,
    p_reset_company_data boolean default null,
    p_create_cash_register_movement boolean default null,
    p_read_all_cash_register_movements boolean default null,
    p_read_my_cash_register_movements boolean default null,
    p_sectors_and_tables_c boolean default null,
    p_sectors_and_tables_u boolean default null,
    p_sectors_and_tables_d boolean default null,
    p_manage_invoices boolean default null)
returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_company uuid := app.id_arg(p_company_id, 'la empresa');
    v_role_id uuid := app.id_arg(p_role_id, 'el rol');
    v_role    "ROLES";
    v_acting  uuid;
    v_name    text := app.require_text(p_role_name, 'El nombre del rol es obligatorio.');
    v_flags   jsonb := jsonb_build_object(
        'order_c', coalesce(p_order_c, false),
        'read_all_orders', coalesce(p_read_all_orders, false),
        'order_u', coalesce(p_order_u, false),
        'order_d', coalesce(p_order_d, false),
        'user_role_c', coalesce(p_user_role_c, false),
        'user_role_d', coalesce(p_user_role_d, false),
        'menu_c', coalesce(p_menu_c, false),
        'menu_u', coalesce(p_menu_u, false),
        'menu_d', coalesce(p_menu_d, false),
        'branch_c', coalesce(p_branch_c, false),
        'branch_u', coalesce(p_branch_u, false),
        'company_u', coalesce(p_company_u, false),
        'role_and_role_permissions_c', coalesce(p_role_and_role_permissions_c, false),
        'role_and_role_permissions_u', coalesce(p_role_and_role_permissions_u, false),
        'role_and_role_permissions_d', coalesce(p_role_and_role_permissions_d, false),
        'cash_count_c', coalesce(p_cash_count_c, false),
        'cash_count_r', coalesce(p_cash_count_r, false),
        'close_cash_count', coalesce(p_close_cash_count, false),
        'cash_count_d', coalesce(p_cash_count_d, false),
        'payment_method_c', coalesce(p_payment_method_c, false),
        'payment_method_u', coalesce(p_payment_method_u, false),
        'payment_method_d', coalesce(p_payment_method_d, false),
        'cash_register_c', coalesce(p_cash_register_c, false),
        'cash_register_u', coalesce(p_cash_register_u, false),
        'cash_register_d', coalesce(p_cash_register_d, false),
        'shift_c', coalesce(p_shift_c, false),
        'shift_u', coalesce(p_shift_u, false),
        'shift_d', coalesce(p_shift_d, false),
        'invite_user', coalesce(p_invite_user, false),
        'read_my_orders', coalesce(p_read_my_orders, false),
        'read_metrics', coalesce(p_read_metrics, false),
        'delete_sales', coalesce(p_delete_sales, false),
        'delete_menu_management', coalesce(p_delete_menu_management, false),
        'delete_branch', coalesce(p_delete_branch, false),
        'reset_company_data', coalesce(p_reset_company_data, false),
        'create_cash_register_movement', coalesce(p_create_cash_register_movement, false),
        'read_all_cash_register_movements', coalesce(p_read_all_cash_register_movements, false),
        'read_my_cash_register_movements', coalesce(p_read_my_cash_register_movements, false),
        'sectors_and_tables_c', coalesce(p_sectors_and_tables_c, false),
        'sectors_and_tables_u', coalesce(p_sectors_and_tables_u, false),
        'sectors_and_tables_d', coalesce(p_sectors_and_tables_d, false),
        'manage_invoices', coalesce(p_manage_invoices, false));
begin
    if v_company is null or not app.company_visible(v_company) then
        raise exception 'La empresa no existe.';
    end if;
    if v_role_id is null then
        v_acting := app.require('role_and_role_permissions_c', null, v_company, 'crear roles');
        if not app.within_acting_flags(v_flags, v_acting) then
            raise exception 'No puedes dar a un rol permisos que tu rol no tiene.';
        end if;
        insert into "ROLES" (company_id, role_name, description)
        values (v_company, v_name, p_description) returning role_id into v_role_id;
        insert into "ROLE_PERMISSIONS" select (jsonb_populate_record(null::"ROLE_PERMISSIONS",
            v_flags || jsonb_build_object('role_permission_id', gen_random_uuid(), 'role_id', v_role_id,
                                          'created_at', now(), 'updated_at', now()))).*;
        return;
    end if;

    select * into v_role from "ROLES" where role_id = v_role_id;
    if not found or v_role.company_id <> v_company then
        raise exception 'El rol no existe en esta empresa.';
    end if;
    v_acting := app.require('role_and_role_permissions_u', null, v_company, 'modificar roles');
    if v_role.is_owner then
        raise exception 'El rol de dueño no puede ser editado ni eliminado.';
    end if;
    if (select role_id from "USER_ROLES" where user_role_id = v_acting) = v_role_id then
        raise exception 'No puedes modificar el rol con el que estás actuando.';
    end if;
    -- Flags beyond the acting role's are an owner's to give or take, and a role the caller holds
    -- gains none through them (see 69_membership.sql).
    if not app.within_acting_flags(app.role_flags(v_role_id), v_acting) then
        raise exception 'No puedes modificar un rol con permisos que tu rol no tiene.';
    end if;
    if not app.within_acting_flags(v_flags, v_acting) then
        raise exception 'No puedes dar a un rol permisos que tu rol no tiene.';
    end if;
    if not app.role_is_owner(v_acting)
       and exists (select 1 from "USER_ROLES" where user_id = app.uid() and role_id = v_role_id)
       and not app.within_flags(v_flags, app.role_flags(v_role_id)) then
        raise exception 'No puedes dar más permisos a un rol que tienes asignado.';
    end if;
    update "ROLES" set role_name = v_name, description = p_description where role_id = v_role_id;
    if exists (select 1 from "ROLE_PERMISSIONS" where role_id = v_role_id) then
        -- Every flag column takes its value from v_flags, as the owner's role is made with every
        -- flag column (60_functions.sql): a column v_flags lacks would be set to null and refused.
        execute (select format('update "ROLE_PERMISSIONS" rp set (%s) = (select %s from jsonb_populate_record(null::"ROLE_PERMISSIONS", $1) n) where rp.role_id = $2',
                               string_agg(quote_ident(column_name), ', ' order by ordinal_position),
                               string_agg('n.' || quote_ident(column_name), ', ' order by ordinal_position))
                   from information_schema.columns
                  where table_schema = 'public' and table_name = 'ROLE_PERMISSIONS' and data_type = 'boolean')
            using v_flags, v_role_id;
    else
        insert into "ROLE_PERMISSIONS" select (jsonb_populate_record(null::"ROLE_PERMISSIONS",
            v_flags || jsonb_build_object('role_permission_id', gen_random_uuid(), 'role_id', v_role_id,
                                          'created_at', now(), 'updated_at', now()))).*;
    end if;
end $$;
