-- Once, on a database made before a company's CUIT was unique by its digits, after this schema's
-- functions are loaded; as the database's owner and in one transaction (psql -1 -f). It keeps each
-- company's CUIT by its digits ("30-71234567-9" becomes "30712345679") and makes the CUITs unique
-- by them, as invoices number by them. A database made anew from the schema files records it as
-- run. When two companies hold one CUIT written apart, it stops, changing nothing, and names them:
-- which of them keeps it is for their owners to say; change the others' and run it again.

create or replace function app.tax_number_key(p_value text) returns text
language sql immutable as $$
    select nullif(regexp_replace(coalesce(p_value, ''), '[^0-9]', '', 'g'), '');
$$;
grant execute on function app.tax_number_key(text) to anon, authenticated;

do $$
declare v_shared text;
begin
    select string_agg(format('%s: %s', s.key, s.companies), '; ' order by s.key) into v_shared
      from (select app.tax_number_key(tax_identification) as key,
                   string_agg(format('«%s» (%s)', company_name, company_id), ', ' order by created_at) as companies
              from public."COMPANIES"
             where app.tax_number_key(tax_identification) is not null
             group by 1
            having count(*) > 1) s;
    if v_shared is not null then
        raise exception 'Hay empresas que comparten un CUIT escrito de otra forma; cambia el de todas menos una y vuelve a ejecutar esto: %',
                        v_shared;
    end if;
end $$;

alter table public."COMPANIES" drop constraint if exists company_tax_identification;
update public."COMPANIES" set tax_identification = app.tax_number_key(tax_identification)
 where tax_identification is distinct from app.tax_number_key(tax_identification);
create unique index if not exists company_tax_identification
    on public."COMPANIES" (app.tax_number_key(tax_identification));
