create function app.delete_branch(p_branch uuid) returns void
language plpgsql as $$
begin
    delete from "SHIFTS" where branch_id = p_branch;
    delete from "BRANCHES" where branch_id = p_branch;
end $$;

create function public.fn_delete_data(p_type_delete bigint, p_branch_id text, p_company_id text)
returns void language plpgsql as $$
begin
    case p_type_delete
    when 3 then
        perform app.delete_branch(p_branch_id::uuid);
    when 4 then
        perform app.delete_branch(p_branch_id::uuid);
    end case;
end $$;
