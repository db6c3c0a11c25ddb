-- Clients of the other demo company, "Café del Puerto", for its clients page (the demo company's
-- four stay as they are):
--   d…0005  Hernán Ríos, a regular with 40 movements over the last months (more than two pages
--           of the balance history)
--   d…0006  a client whose name holds quotes, a comma and parentheses, as people write them
--   d…0007  Lorena López, who shares a surname with a client of "La Esquina Bodegón"; neither
--           company ever sees the other's
do $$
declare
    c2 constant uuid := 'c0000000-0000-4000-8000-000000000002';
    regular constant uuid := 'd0000000-0000-4000-8000-000000000005';
    i int;
begin
    insert into "CLIENTS" (client_id, company_id, client_name, client_surname, birth_date, national_identity_number,
                           email, phone_number) values
        (regular, c2, 'Hernán', 'Ríos', '1979-04-22 03:00:00+00', '26444555', 'hernan.rios@correo.test', '+54 9 11 6666-0005'),
        ('d0000000-0000-4000-8000-000000000006', c2, 'Lucía "Luli"', 'D''Angelo (h), Ferrer', null, '40444555',
         'luli.dangelo@correo.test', '1166660006'),
        ('d0000000-0000-4000-8000-000000000007', c2, 'Lorena', 'López', '1992-11-03 03:00:00+00', '35444555',
         'lorena.lopez@puerto.test', '2236660007');

    perform app.add_balance(regular, c2, null, 500, 'Bono de bienvenida', 'Primera compra');
    for i in 1..39 loop
        if i % 5 = 0 then
            perform app.add_balance(regular, c2, null, -400, 'Canje', 'Canje en una compra anterior');
        else
            perform app.add_balance(regular, c2, null, 150 + (i * 37) % 500 + 0.25 * (i % 4), 'Cashback',
                                    'Cashback de compras anteriores');
        end if;
    end loop;
    -- A visit every three days or so, the newest a day ago.
    update "BALANCE_HISTORY" h
       set created_at = now() - interval '1 day' - (40 - n.position) * interval '3 days 2 hours'
      from (select balance_history_id, row_number() over (order by balance_history_number) as position
              from "BALANCE_HISTORY" where client_id = regular) n
     where h.balance_history_id = n.balance_history_id;
end $$;
