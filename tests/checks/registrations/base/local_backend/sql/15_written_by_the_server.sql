-- The tables whose texts only the backend writes (WITHOUT_TEXT_RULES), each with a text column.
create table public."CACHE_MANAGER_STATUS" (
    cache_manager_status_id uuid primary key default gen_random_uuid(),
    list_name               text not null
);

create table public."PRODUCT_VARIANT_HISTORY" (
    product_variant_history_id uuid primary key default gen_random_uuid(),
    action                     text not null
);

create table public."BALANCE_HISTORY" (
    balance_history_id uuid primary key default gen_random_uuid(),
    concept            varchar(200) not null
);

create table public."ORDER_PAYMENT_METHODS" (
    order_payment_method_id uuid primary key default gen_random_uuid(),
    description             text
);
