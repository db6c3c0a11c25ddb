create function public.fn_create_or_update_role_and_role_permissions(
    p_role_name text,
    p_shift_c boolean default null,
    p_shift_r boolean default null,
    p_shift_d boolean default null)
returns void language plpgsql as $$
declare
    v_flags jsonb := jsonb_build_object(
        'shift_c', coalesce(p_shift_c, false),
        'shift_r', coalesce(p_shift_r, false),
        'shift_d', coalesce(p_shift_d, false));
begin
end $$;
