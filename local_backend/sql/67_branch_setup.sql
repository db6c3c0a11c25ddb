-- Branch set-up: the default records every branch and company starts with stay as they are.
--
-- The counter, simple-sales and delivery sectors are what the order screens and the simple sale
-- are built on, and the default payment methods are what payments, the change and the cash
-- counts are reckoned in; the settings page offers no way to edit or delete them, and a request
-- sent past the page is refused here in the same words. Server functions (the danger zone's
-- deletions, which rebuild the defaults) are trusted and pass.

-- One function per table: a trigger function reads the fields of the table it runs on.
create function app.keep_default_sectors() returns trigger
language plpgsql as $$
begin
    if not app.trusted() and (old.is_delivery or old.is_counter or old.is_simple) then
        raise exception 'Los sectores predeterminados no pueden ser editados ni eliminados.';
    end if;
    return coalesce(new, old);
end $$;

create function app.keep_default_payment_methods() returns trigger
language plpgsql as $$
begin
    if not app.trusted() and old.is_default then
        raise exception 'Los métodos de pagos predeterminados no pueden ser editados ni eliminados.';
    end if;
    return coalesce(new, old);
end $$;

create trigger t31_defaults before update or delete on public."SECTORS"
    for each row execute function app.keep_default_sectors();
create trigger t31_defaults before update or delete on public."PAYMENT_METHODS"
    for each row execute function app.keep_default_payment_methods();
