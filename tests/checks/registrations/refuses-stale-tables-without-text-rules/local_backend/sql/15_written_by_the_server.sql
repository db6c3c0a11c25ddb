-- BALANCE_HISTORY is gone and ORDER_PAYMENT_METHODS keeps no text: WITHOUT_TEXT_RULES still names both.
create table public."CACHE_MANAGER_STATUS" (
    cache_manager_status_id uuid primary key default gen_random_uuid(),
    list_name               text not null
);

create table public."PRODUCT_VARIANT_HISTORY" (
    product_variant_history_id uuid primary key default gen_random_uuid(),
    action                     text not null
);

create table public."ORDER_PAYMENT_METHODS" (
    order_payment_method_id uuid primary key default gen_random_uuid(),
    amount                  numeric(14, 2) not null
);
