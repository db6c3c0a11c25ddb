-- Cash counts: the indexes of their reads, and the deletion of a count.
--
-- The reads of a count's details and of the cash page's lists go by the count, the register and
-- the branch, so each has an index; without them every read of one count scans all the orders and
-- movements of every company.
create index if not exists orders_cash_count_idx on public."ORDERS" (cash_count_id);
create index if not exists cash_register_movements_cash_count_idx on public."CASH_REGISTER_MOVEMENTS" (cash_count_id);
create index if not exists cash_register_movements_branch_number_idx
    on public."CASH_REGISTER_MOVEMENTS" (branch_id, cash_register_movement_number desc);
create index if not exists cash_count_payment_methods_count_idx on public."CASH_COUNT_PAYMENT_METHODS" (cash_count_id);
create index if not exists cash_counts_register_number_idx on public."CASH_COUNTS" (cash_register_id, cash_count_number desc);

------------------------------------------------------------------------------------------
-- Deleting a count
------------------------------------------------------------------------------------------

-- The most sales and movements a request deletes counts with. Every one of them leaves its count
-- in the same transaction, and at its commit the sale's share of the dashboard's figures is
-- worked out again (it is now a sale outside any count): a count of 5,000 sales took a second on
-- a quiet database and more than the 8 seconds a request may take on a busy one. A count that
-- large is closed, not deleted. The danger zone's deletions and the owner's own statements are not
-- bounded.
create function app.max_deleted_count_lines() returns integer
language sql immutable as $$ select 2000 $$;

-- A whole number as the application shows it: 20.000.
create function app.spanish_count(p_value bigint) returns text
language sql immutable as $$
    select translate(to_char(p_value, 'FM999,999,999,999,990'), ',', '.')
$$;

-- What deleting a count changes besides its own row, taken at once, without waiting, as the
-- deletion of an order or a client takes its rows (30_triggers.sql, app.take_deleted_rows): its
-- orders, movements and counted rows. The owner's statement on one of its sales holds the order,
-- which the deletion must clear, and may then write the count at its commit, whose row the
-- deletion holds: waiting would meet it crosswise, so the deletion steps back in words and the
-- statement goes on. Payments and movements do not meet it so: the one that has taken the count
-- (app.lock_open_count) holds a key-share lock on its row, which the deletion waits for before it
-- gets here; one that comes later waits for the deletion and then goes without a count, as into
-- a register without an open count. p_bounded: the deletion of a request, which deletes no more
-- than app.max_deleted_count_lines() lines in all.
create function app.take_count_rows(p_count "CASH_COUNTS", p_bounded boolean) returns void
language plpgsql security definer set search_path = public, pg_temp as $$
declare
    v_danger boolean := coalesce(p_count.branch_id::text = current_setting('velmora.rows_taken', true), false);
    v_lines  bigint;
begin
    if p_bounded then
        v_lines := (select count(*) from "ORDERS" where cash_count_id = p_count.cash_count_id)
                 + (select count(*) from "CASH_REGISTER_MOVEMENTS" where cash_count_id = p_count.cash_count_id);
        if v_lines + coalesce(nullif(current_setting('velmora.count_lines_taken', true), ''), '0')::bigint
           > app.max_deleted_count_lines() then
            raise exception 'El arqueo #% tiene % ventas y movimientos, y se eliminan arqueos de hasta %: ciérralo en lugar de eliminarlo.',
                            p_count.cash_count_number, app.spanish_count(v_lines),
                            app.spanish_count(app.max_deleted_count_lines());
        end if;
        perform set_config('velmora.count_lines_taken',
                           (v_lines + coalesce(nullif(current_setting('velmora.count_lines_taken', true), ''), '0')::bigint)::text,
                           true);
    end if;
    begin
        -- The danger zone's deletion of the branch's sales took and removed the orders already.
        if not v_danger then
            perform 1 from "ORDERS" where cash_count_id = p_count.cash_count_id for no key update nowait;
        end if;
        perform 1 from "CASH_REGISTER_MOVEMENTS" where cash_count_id = p_count.cash_count_id for no key update nowait;
        perform 1 from "CASH_COUNT_PAYMENT_METHODS" where cash_count_id = p_count.cash_count_id for update nowait;
        perform app.lock_held('ORDERS.cash_count_id:' || p_count.cash_count_id);
    exception when lock_not_available then
        -- The deletion of the branch's sales, or of more, says what it could not do itself.
        if v_danger or app.in_danger_zone() then
            raise;
        end if;
        raise exception 'El arqueo #% se está modificando en este momento; vuelve a intentar eliminarlo.',
                        p_count.cash_count_number;
    end;
end $$;

-- Runs with the caller's rights, so that it tells a request (bounded) from a server function or
-- the owner's own statement.
create function app.take_deleted_count() returns trigger
language plpgsql as $$
begin
    perform app.take_count_rows(old, not app.trusted());
    return old;
end $$;

create trigger t35_take_rows before delete on public."CASH_COUNTS" for each row execute function app.take_deleted_count();
