do $$
declare
    r record;
begin
    for r in select * from (values
        ('public."ORDERS"',       1, 'order',     'order_id',      '{}', 'update or delete'),
        ('public."CLIENTS"',      4, 'client',    'client_id',     '{}', 'update or delete'),
        ('app.order_figures',     9, 'figures',   'order_id',      '{}', 'update or delete'),
        ('public."CASH_COUNTS"', 11, 'count_row', 'cash_count_id', '{}', 'update')
    ) v(relation, step, kind, key_column, held_with, ops)
    loop
        null;
    end loop;
end $$;
