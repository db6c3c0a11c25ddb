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

-- The level a request's transaction runs at. The gateway's login role starts its sessions
-- SERIALIZABLE here: whatever default a database or a role is given, every request must still run
-- READ COMMITTED, as the hosted interface runs them, since the money rules read afresh what a lock
-- they waited for lets them see. (Every test against this instance runs so.)
ALTER ROLE authenticator SET default_transaction_isolation = 'serializable';
CREATE FUNCTION public.gw_isolation() RETURNS text
    LANGUAGE sql STABLE AS $$ SELECT current_setting('transaction_isolation') $$;

CREATE FUNCTION public.gw_fail(p_message text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '%', p_message USING DETAIL = 'detalle', HINT = 'pista';
END
$$;

-- A refusal with the code of a database's conflict (a deadlock, a row another request holds, ...),
-- which cannot be brought about on demand.
CREATE FUNCTION public.gw_fail_as(p_code text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'deadlock detected' USING ERRCODE = p_code,
        DETAIL = 'Process 1 waits for ShareLock on transaction 2; blocked by process 3.',
        HINT = 'See server log for query details.';
END
$$;

-- A row that others point at, which a request may try to delete.
CREATE TABLE public.gw_shelves (id bigint PRIMARY KEY);
CREATE TABLE public.gw_boxes (
    id       bigint PRIMARY KEY,
    shelf_id bigint CONSTRAINT gw_boxes_shelf_fk REFERENCES public.gw_shelves (id)
);
INSERT INTO public.gw_shelves VALUES (1);
INSERT INTO public.gw_boxes VALUES (1, 1);
GRANT SELECT, DELETE ON public.gw_shelves TO anon, authenticated;
GRANT SELECT ON public.gw_boxes TO anon, authenticated;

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
-- The tests call these as either request role: a function is run only by whom it is granted to.
GRANT EXECUTE ON FUNCTION public.gw_add(integer, integer), public.gw_isolation(), public.gw_fail(text),
                          public.gw_fail_as(text), public.gw_whoami(), public.gw_items_named(text, bigint[]),
                          public.gw_parent(bigint), public.gw_echo(text, numeric, boolean, jsonb), public.gw_nothing(),
                          public.gw_sleep(double precision)
   TO anon, authenticated;

-- Values of every type the gateway writes as JSON itself: a read of them must answer exactly the
-- text json_agg writes. Row 1 is all nulls; the others hold the values whose text differs most
-- between a type's own output and its JSON (zones, eras, infinities, escapes, trailing zeros).
CREATE DOMAIN public.gw_label AS text;
CREATE TABLE public.gw_kinds (
    id           integer PRIMARY KEY,
    label        text,
    "say ""hi""" varchar(40),
    padded       char(5),
    tagged       public.gw_label,
    key          uuid,
    amount       numeric,
    price        numeric(12, 2),
    big          bigint,
    small        smallint,
    ratio        double precision,
    ratio4       real,
    active       boolean,
    day          date,
    moment       timestamp,
    at           timestamptz,
    doc          json,
    docb         jsonb
);
INSERT INTO public.gw_kinds (id) VALUES (1);
INSERT INTO public.gw_kinds VALUES
    (2, 'Ana', 'A1', 'ab', 'etiqueta', 'c0000000-0000-4000-8000-000000000001', 1500.0, 10.00,
     9007199254740993, -32768, 0.1, 0.1, true, '2026-12-16', '2026-01-02 03:04:05.123456',
     '2026-01-02 03:04:05.5-03', '{"a": [1, 2.50, null],  "b" : "x\"y"}', '{"a": [1, 2.50, null]}'),
    (3, E'"quoted" back\\slash tab\there new\nline cr\r bell\x07 esc\x1b unit\x1f del\x7f', E'\b\f',
     'ñandú', E'caf\u00e9 \u20ac \U0001F600 \u2028', '00000000-0000-0000-0000-000000000000', 'NaN', -0.10,
     9223372036854775807, 0, 'Infinity', '-Infinity', false, '0044-03-15 BC', 'infinity', '-infinity',
     'null', '"text"'),
    (4, '', '</script>', '', '', 'ffffffff-ffff-ffff-ffff-ffffffffffff',
     123456789012345678901234567890.000000001, 0, -9223372036854775808, 32767, 1e+100, 1.5e-7, true,
     'infinity', '12345-06-07 08:09:10', '1850-01-01 00:00:00+00', '[]', '{}'),
    (5, 'x', 'y', 'z', 'w', 'c0000000-0000-4000-8000-00000000000a', '-Infinity', 99999999.99, 0, -1,
     'NaN', -0.0, false, '-infinity', '0044-03-15 10:00:00 BC', '0044-03-15 10:00:00+00 BC', '1.50',
     '[1.50, "a"]'),
    (6, 'y', 'z', 'w', 'v', 'c0000000-0000-4000-8000-00000000000b', 0.000001, 0.01, 1, 1, -1.5e-300,
     3.4e38, true, '2000-02-29', '2000-02-29 23:59:59.999999', 'infinity', '{}', 'null');
-- Arrays and intervals are left to the database.
CREATE TABLE public.gw_tagged (
    id     integer PRIMARY KEY,
    tags   text[],
    counts integer[],
    span   interval
);
INSERT INTO public.gw_tagged VALUES (1, '{a,"b c",NULL}', '{{1,2},{3,4}}', '1 day 02:03:04'), (2, NULL, '{}', NULL);
GRANT SELECT ON public.gw_kinds, public.gw_tagged TO anon, authenticated;
