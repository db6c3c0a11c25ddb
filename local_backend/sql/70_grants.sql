-- Who may call which server function. Everything else in the public schema is reachable
-- only through the grants of 40_policies.sql and 50_views.sql.

-- No function is anybody's by default (00_base.sql); this takes back what a database made before
-- that default still lets anybody run.
revoke all on all functions in schema public from public;

-- Internal functions made after 40_policies.sql are not for the request roles either; the
-- balance lookup is, because the order rules run with the caller's rights.
revoke all on all functions in schema app from public;
grant execute on function app.client_balance(uuid, uuid) to authenticated;
-- A count's deletion by a request takes the rows its cascades change (64_cash_counts.sql).
grant execute on function app.take_count_rows("CASH_COUNTS", boolean) to authenticated;
-- The user search's "=" runs with the caller's rights; the digest itself reads the secret.
grant execute on function app.search_key_matches(app.search_key, app.search_key),
                          app.search_digest(text), app.count_lookup()
   to anon, authenticated;
-- The file store's policies.
grant execute on function app.storage_may_change(text, text, text) to authenticated;

-- Before sign-in: the version check and the invitation lookup of the registration page.
grant execute on function public.fn_database_status(),
                          public.fn_invited_user_information(text)
   to anon, authenticated;

-- Registration completes with the session of the new account: called anonymously, these two
-- answer with a Spanish refusal and change nothing.
grant execute on function public.fn_initial_setup(text, text, text, text, text, text, text, text),
                          public.fn_add_user_from_invited_user(text, text, text, text, text, text, text)
   to anon, authenticated;

grant execute on function
    public.fn_create_order_simple(json, text, text, text, numeric, numeric),
    public.fn_create_sub_order_and_sub_order_items(text, text, json),
    public.fn_pay_order(json, text, text),
    public.fn_create_arg_invoice(bigint, bigint, bigint, bigint, text),
    public.fn_close_cash_count(json, text, text, text, numeric),
    public.fn_create_or_update_product_and_product_variant_conditional(text, text, text, text, text, text, boolean,
        text, numeric, bigint, text, text, boolean),
    public.fn_delete_data(bigint, text, text),
    public.fn_metrics(text, text, text, text)
   to authenticated;

do $$
begin
    execute (select format('grant execute on function %s to authenticated', p.oid::regprocedure)
               from pg_proc p where p.proname = 'fn_create_or_update_role_and_role_permissions');
end $$;
