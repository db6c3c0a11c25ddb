-- A small schema the gateway tests run against; loaded only into the test fixture's instance.

CREATE TABLE public.gw_parents (
    id   bigint PRIMARY KEY,
    name text NOT NULL UNIQUE
);

CREATE TABLE public.gw_items (
    id         bigserial PRIMARY KEY,
    parent_id  bigint REFERENCES public.gw_parents (id),
    name       text NOT NULL,
    code       text CONSTRAINT gw_items_code_key UNIQUE,
    price      numeric(12, 2),
    qty        integer,
    big        bigint,
    active     boolean,
    created_at timestamptz NOT NULL DEFAULT '2026-01-02T03:04:05Z'
);
CREATE INDEX gw_items_name_idx ON public.gw_items (name);

-- Rows the read tests filter; the write tests use their own rows in gw_notes.
INSERT INTO public.gw_parents (id, name) VALUES (1, 'first'), (2, 'second');
INSERT INTO public.gw_items (parent_id, name, code, price, qty, big, active) VALUES
    (1, 'Alpha', 'A1', 1500.00, 3, 9007199254740993, true),
    (1, 'beta', 'B2', 0.10, 0, -1, false),
    (2, 'Gamma, Delta', 'G3', 20.50, 7, NULL, true),
    (2, 'quote "q"', 'Q4', NULL, -2, 0, NULL),
    (NULL, 'back\slash', 'S5', 99.99, 1, 1, true),
    (NULL, 'paren (x).y:z', 'P6', 5.00, 12, 12, false),
    (NULL, 'plus+sign & hash#', 'H7', 1.25, 5, 5, true);

CREATE TABLE public.gw_notes (
    id        bigserial PRIMARY KEY,
    parent_id bigint REFERENCES public.gw_parents (id),
    title     text NOT NULL CONSTRAINT gw_notes_title_key UNIQUE,
    amount    numeric,
    flag      boolean DEFAULT false
);

CREATE VIEW public.gw_item_names AS SELECT id, name FROM public.gw_items;

-- Readable only with a user's token.
CREATE TABLE public.gw_private (id integer PRIMARY KEY, secret text);
INSERT INTO public.gw_private VALUES (1, 'hidden');

GRANT SELECT ON public.gw_parents, public.gw_items, public.gw_item_names TO anon, authenticated;
GRANT SELECT, INSERT, UPDATE, DELETE ON public.gw_notes TO anon, authenticated;
GRANT USAGE ON SEQUENCE public.gw_notes_id_seq TO anon, authenticated;
GRANT SELECT ON public.gw_private TO authenticated;

CREATE FUNCTION public.gw_add(p_a integer, p_b integer DEFAULT 1) RETURNS integer
    LANGUAGE sql AS $$ SELECT p_a + p_b $$;

CREATE FUNCTION public.gw_fail(p_message text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '%', p_message USING DETAIL = 'detalle', HINT = 'pista';
END
$$;

CREATE FUNCTION public.gw_whoami() RETURNS json
    LANGUAGE sql STABLE AS $$
    SELECT json_build_object('uid', auth.uid(), 'email', auth.email(), 'role', current_user,
                             'user_role_id', request.header('user_role_id'))
$$;

CREATE FUNCTION public.gw_items_named(p_pattern text, p_ids bigint[] DEFAULT NULL) RETURNS SETOF public.gw_items
    LANGUAGE sql STABLE AS $$
    SELECT * FROM public.gw_items
    WHERE name ILIKE p_pattern AND (p_ids IS NULL OR id = ANY (p_ids)) ORDER BY id
$$;

CREATE FUNCTION public.gw_parent(p_id bigint) RETURNS public.gw_parents
    LANGUAGE sql STABLE AS $$ SELECT * FROM public.gw_parents WHERE id = p_id $$;

CREATE FUNCTION public.gw_echo(p_text text, p_amount numeric, p_flag boolean, p_data jsonb) RETURNS jsonb
    LANGUAGE sql IMMUTABLE AS $$
    SELECT jsonb_build_object('text', p_text, 'amount', p_amount, 'flag', p_flag, 'data', p_data)
$$;

CREATE FUNCTION public.gw_nothing() RETURNS void
    LANGUAGE plpgsql AS $$ BEGIN END $$;

INSERT INTO public.gw_notes (title) VALUES ('taken');

-- A statement that takes a while, for the outage tests: it is under way when the database goes.
CREATE FUNCTION public.gw_sleep(p_seconds double precision) RETURNS void
    LANGUAGE sql AS $$ SELECT pg_sleep(p_seconds) $$;
GRANT EXECUTE ON FUNCTION public.gw_sleep(double precision) TO anon, authenticated;
