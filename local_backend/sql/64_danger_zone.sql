-- Danger zone: which clients a branch's sales deletion takes, and the order in which it removes
-- cash counts and movements. Replaces app.delete_sales of 62_delete_and_metrics.sql; the
-- deletion function itself (fn_delete_data, its scope and permission checks) stays there.

-- Sales of a branch: orders with their sub-orders, items and payments, invoices, cash
-- counts and movements, and the branch's clients with their balance history. Clients belong to
-- the company, not to a branch: the branch's clients are those whose orders were all made here,
-- and, when this is the company's only branch, every client (one registered without an order
-- included). A client who also bought in another branch stays, with the balance history of that
-- branch's sales; one registered without any order, in a company of several branches, belongs to
-- none of them and stays too.
create or replace function app.delete_sales(p_branch uuid) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_company     uuid := app.branch_company(p_branch);
    v_only_branch boolean;
    v_clients     uuid[];
begin
    v_only_branch := not exists (select 1 from "BRANCHES" where company_id = v_company and branch_id <> p_branch);
    select coalesce(array_agg(c.client_id), '{}') into v_clients
      from "CLIENTS" c
     where c.company_id = v_company
       and (v_only_branch
            or (exists (select 1 from "ORDERS" o where o.client_id = c.client_id and o.branch_id = p_branch)
                and not exists (select 1 from "ORDERS" o where o.client_id = c.client_id and o.branch_id <> p_branch)));
    delete from "ORDERS" where branch_id = p_branch;
    delete from "ORDER_INVOICES" where branch_id = p_branch;
    delete from "ARG_INVOICES" where branch_id = p_branch;
    -- The counts before their movements: a movement removed while its count still stands makes
    -- the count add up all its lines again, once per movement.
    delete from "CASH_COUNTS" where branch_id = p_branch;
    delete from "CASH_REGISTER_MOVEMENTS" where branch_id = p_branch;
    delete from "CLIENTS" where client_id = any(v_clients);
end $$;
