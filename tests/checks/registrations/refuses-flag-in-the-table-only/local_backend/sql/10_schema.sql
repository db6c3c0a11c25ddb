create table public."BRANCHES" (
    branch_id   uuid primary key default gen_random_uuid(),
    branch_name text not null
);

create table public."SHIFTS" (
    shift_id   uuid primary key default gen_random_uuid(),
    branch_id  uuid not null references public."BRANCHES" (branch_id),
    shift_name text not null
);

create table public."ROLE_PERMISSIONS" (
    role_permission_id uuid primary key default gen_random_uuid(),
    shift_c            boolean not null default false,
    shift_r            boolean not null default false,
    shift_u            boolean not null default false
);
