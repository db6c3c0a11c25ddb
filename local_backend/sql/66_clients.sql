-- The clients page and the client dialogs.

-- The clients page reads one row per client: the client's columns and those of the client's
-- newest ledger entry in the company. The row has one created_at, which the page shows as the
-- time of the last movement, so it is the entry's (null for a client without movements); the
-- client's own creation time is not shown anywhere.
create or replace view public.vw_clients_info_for_company with (security_invoker = true) as
select c.client_id, c.client_name, c.client_surname, c.birth_date, c.national_identity_number,
       c.company_name, c.tax_identification, c.email, c.phone_number, bh.created_at, c.updated_at,
       c.company_id,
       bh.balance_history_id, bh.order_id, bh.amount, bh.detail, bh.balance, bh.concept,
       bh.balance_history_number
  from "CLIENTS" c
  left join lateral (select * from "BALANCE_HISTORY" h
                      where h.client_id = c.client_id and h.company_id = c.company_id
                      order by h.balance_history_number desc limit 1) bh on true;

-- Listing every client of a large company is planned above the cost at which PostgreSQL compiles
-- a query to machine code, and the compiling then takes a third as long as running it. The
-- backend's reads are short statements that never gain from it, so the database does not compile.
do $$ begin execute format('alter database %I set jit = off', current_database()); end $$;

-- The page lists a company's clients by surname and name; a company may hold tens of thousands.
create index if not exists clients_company_surname_name_idx
    on public."CLIENTS" (company_id, client_surname, client_name);

-- Both lists are read by every member of the company on every search and every history page:
-- the companies a member belongs to are worked out once per statement rather than once per row,
-- so that a deep page of a long history costs about what the first one does.
drop policy if exists member_rows on public."CLIENTS";
create policy member_rows on public."CLIENTS" for all to authenticated
    using (company_id in (select app.my_company_ids())) with check (true);
drop policy if exists member_rows on public."BALANCE_HISTORY";
create policy member_rows on public."BALANCE_HISTORY" for all to authenticated
    using (company_id in (select app.my_company_ids())) with check (true);
