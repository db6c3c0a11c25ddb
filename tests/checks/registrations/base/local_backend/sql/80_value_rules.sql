do $$
declare
    t record;
begin
    for t in select * from (values
        ('BRANCHES', array['branch_name|line|100|El nombre de la sucursal']),
        ('SHIFTS', array['shift_name|line|100|El nombre del turno']),
        -- A table the deletion cases add.
        ('SHIFT_NOTES', array['note|text|1000|La nota'])
        ) as v(tbl, rules)
    loop
        execute format('create trigger t06_texts before insert or update on public.%I
                        for each row execute function app.refuse_bad_texts(%s)',
                       t.tbl, (select string_agg(quote_literal(x), ', ') from unnest(t.rules) x));
    end loop;
end $$;
