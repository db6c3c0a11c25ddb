-- Base of the stand-in database: request roles, the account store, request accessors for server
-- functions, file-store metadata and the log of the outside-service stand-ins.
-- Loaded first; the business schema files follow in name order.

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'anon') THEN
        CREATE ROLE anon NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'authenticated') THEN
        CREATE ROLE authenticated NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'authenticator') THEN
        CREATE ROLE authenticator LOGIN NOINHERIT;
    END IF;
END
$$;

GRANT anon, authenticated TO authenticator;

-- Nobody but the owner creates objects in public; the request roles only use it.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO anon, authenticated, authenticator;

CREATE SCHEMA extensions;
CREATE EXTENSION pgcrypto WITH SCHEMA extensions;
GRANT USAGE ON SCHEMA extensions TO anon, authenticated, authenticator;

-- A function is run only by the roles it is granted to by name. PostgreSQL lets anybody (PUBLIC)
-- run a function it makes; from here on no function this role makes is anybody's, so one that a
-- later file or a migration makes stays closed to the request roles until it is granted to them
-- (70_grants.sql, or right after the function), however late it loads. pgcrypto's, made above,
-- keep the extension's own grants.
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

-- Accounts -------------------------------------------------------------------------------------

CREATE SCHEMA auth;
GRANT USAGE ON SCHEMA auth TO anon, authenticated, authenticator;

-- An e-mail address as accounts and invitations keep and compare it, so that two addresses a
-- person cannot tell apart are one account, and two a person tells apart are two:
--   - compatibility form, but for the forms that write a character raised, lowered, in a circle or
--     as one fraction (decomposition types <super>, <sub>, <circle> and <fraction>), which a person
--     reads as another character: full-width letters, ligatures, letters of another font or
--     presentation form and signs that look like letters (the Kelvin sign) become those letters,
--     and the wide, thin and no-break blanks a plain blank, while "¹", "₁", "①" and "½" stay
--     apart from "1" and "1⁄2";
--   - the characters that show nothing are removed, as domain names map them to nothing: every
--     default ignorable code point (Unicode's Default_Ignorable_Code_Point, the whole list as of
--     Unicode 14: the soft hyphen, the zero-width space and joiners, the word joiner, the byte
--     order mark, the marks and overrides of the writing direction, the Hangul fillers, variation
--     selectors, tags and the rest), then canonical form again, so that a letter and its accent
--     meet across a removed one;
--   - the blanks around it go: white space (Unicode's White_Space) and the characters that are
--     drawn as an empty space though Unicode counts them as neither white space nor ignorable,
--     which are the graphic characters whose code chart glyph is empty: the blank braille pattern
--     (U+2800), the Khitan small script filler (U+16FE4) and the musical null notehead (U+1D159);
--   - no case, as Unicode's simple case folding has it (CaseFolding.txt, statuses C and S): the
--     lower case (of the database's UTF-8 locale), but for the characters whose folding is another letter than their lower case
--     (the micro sign, the long s, the final sigma, the Greek symbol forms, the tall and narrow
--     Cyrillic forms, the Greek iota subscripts, listed from Unicode 14's tables below), and the
--     dotted capital I, which folds to an i with a dot above (its full folding) rather than to
--     the i it would otherwise meet; the dotless i has no case to fold and stays apart from i,
--     so Turkish addresses keep their letters (the Turkic folding, which merges them, is not used).
-- What is left holds no blank, no blank-looking, control or other format character (the few
-- format characters that do show, such as the Arabic number signs): otherwise it is no address,
-- and its key is null, which equals no account; sign-up and invitations refuse it.
-- Letters of different scripts that look alike (a Cyrillic "а" and a Latin "a") stay apart: the
-- key makes no guess at which script an address meant.
CREATE FUNCTION auth.email_key(p_email text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
    -- The characters of decomposition types <super>, <sub>, <circle> and <fraction> (Unicode 14).
    kept_apart CONSTANT text := '[\u00aa\u00b2-\u00b3\u00b9-\u00ba\u00bc-\u00be\u02b0-\u02b8\u02e0-\u02e4\u10fc\u1d2c-\u1d2e\u1d30-\u1d3a\u1d3c-\u1d4d\u1d4f-\u1d6a\u1d78\u1d9b-\u1dbf\u2070-\u2071\u2074-\u208e\u2090-\u209c\u2120\u2122\u2150-\u215f\u2189\u2460-\u2473\u24b6-\u24ea\u2c7c-\u2c7d\u2d6f\u3192-\u319f\u3244-\u3247\u3251-\u327e\u3280-\u32bf\u32d0-\u32fe\ua69c-\ua69d\ua770\ua7f2-\ua7f4\ua7f8-\ua7f9\uab5c-\uab5f\uab69\U00010781-\U00010785\U00010787-\U000107b0\U000107b2-\U000107ba\U0001f12b-\U0001f12e\U0001f16a-\U0001f16c\U0001f250-\U0001f251]';
    k text;
BEGIN
    IF p_email IS NULL THEN
        RETURN NULL;
    END IF;
    IF p_email ~ kept_apart THEN
        SELECT coalesce(string_agg(CASE WHEN c ~ kept_apart THEN c ELSE normalize(c, NFKC) END, '' ORDER BY n), '')
          INTO k
          FROM string_to_table(p_email, NULL) WITH ORDINALITY AS t(c, n);
    ELSE
        k := normalize(p_email, NFKC);
    END IF;
    k := normalize(regexp_replace(normalize(k, NFC),
             '[\u00ad\u034f\u061c\u115f\u1160\u17b4\u17b5\u180b-\u180f\u200b-\u200f\u202a-\u202e\u2060-\u206f\u3164\ufe00-\ufe0f\ufeff\uffa0\ufff0-\ufff8\U0001bca0-\U0001bca3\U0001d173-\U0001d17a\U000e0000-\U000e0fff]',
             '', 'g'), NFC);
    k := btrim(k, E' \t\n\u000b\f\r\u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000\u2800\U00016fe4\U0001d159');
    k := normalize(translate(lower(replace(k, U&'\0130', U&'i\0307')),
             U&'\00b5\017f\0345\03c2\03d0\03d1\03d5\03d6\03f0\03f1\03f5\1c80\1c81\1c82\1c83\1c84\1c85\1c86\1c87\1c88\1e9b\1fbe',
             U&'\03bc\0073\03b9\03c3\03b2\03b8\03c6\03c0\03ba\03c1\03b5\0432\0434\043e\0441\0442\0442\044a\0463\a64b\1e61\03b9'),
             NFC);
    IF k ~ '[\u0001-\u001f\u007f-\u009f\s\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\u2800\U00016fe4\U0001d159\u0600-\u0605\u06dd\u070f\u0890\u0891\u08e2\ufff9-\ufffb\U000110bd\U000110cd\U00013430-\U0001343f]' THEN
        RETURN NULL;
    END IF;
    RETURN k;
END
$$;

-- An account's address is one an account can have (it has a key). The key, not the stored text,
-- is what is compared, so the text may be in any case: a dotted capital I keeps its case there.
CREATE TABLE auth.users (
    id                 uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    email              text NOT NULL UNIQUE CHECK (auth.email_key(email) IS NOT NULL),
    encrypted_password text NOT NULL,
    raw_user_meta_data jsonb NOT NULL DEFAULT '{}',
    raw_app_meta_data  jsonb NOT NULL DEFAULT '{"provider":"email","providers":["email"]}',
    email_confirmed_at timestamptz,
    last_sign_in_at    timestamptz,
    created_at         timestamptz NOT NULL DEFAULT now(),
    updated_at         timestamptz NOT NULL DEFAULT now()
);

-- Sign-in finds an account by the key of its address, whatever form the row was written in (sign-up
-- writes the key itself; the seed and the scripts write addresses by hand); and no two accounts
-- share a key, whoever writes them.
CREATE UNIQUE INDEX users_address_key ON auth.users (auth.email_key(email));

CREATE TABLE auth.sessions (
    id         uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    user_id    uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    created_at timestamptz NOT NULL DEFAULT now()
);

-- Refresh tokens are single use: a used token is revoked and its successor names it as parent.
CREATE TABLE auth.refresh_tokens (
    id         bigserial PRIMARY KEY,
    token      text NOT NULL UNIQUE,
    user_id    uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    session_id uuid NOT NULL REFERENCES auth.sessions (id) ON DELETE CASCADE,
    parent     text,
    revoked    boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT now(),
    updated_at timestamptz NOT NULL DEFAULT now()
);

GRANT SELECT, INSERT, UPDATE, DELETE ON auth.users, auth.sessions, auth.refresh_tokens TO authenticator;
GRANT USAGE ON SEQUENCE auth.refresh_tokens_id_seq TO authenticator;

CREATE FUNCTION auth.jwt() RETURNS jsonb
    LANGUAGE sql STABLE
AS $$
    SELECT coalesce(nullif(current_setting('request.jwt.claims', true), ''), '{}')::jsonb
$$;

CREATE FUNCTION auth.uid() RETURNS uuid
    LANGUAGE sql STABLE
AS $$
    SELECT nullif(auth.jwt() ->> 'sub', '')::uuid
$$;

CREATE FUNCTION auth.email() RETURNS text
    LANGUAGE sql STABLE
AS $$
    SELECT nullif(auth.jwt() ->> 'email', '')
$$;

CREATE FUNCTION auth.role() RETURNS text
    LANGUAGE sql STABLE
AS $$
    SELECT nullif(auth.jwt() ->> 'role', '')
$$;

-- The request accessors and the address key: the row rules and the accounts read them as the
-- caller (the address key is the accounts' index too).
GRANT EXECUTE ON FUNCTION auth.email_key(text), auth.jwt(), auth.uid(), auth.email(), auth.role()
   TO anon, authenticated, authenticator;

-- Request headers -----------------------------------------------------------------------------

CREATE SCHEMA request;
GRANT USAGE ON SCHEMA request TO anon, authenticated, authenticator;

CREATE FUNCTION request.headers() RETURNS jsonb
    LANGUAGE sql STABLE
AS $$
    SELECT coalesce(nullif(current_setting('request.headers', true), ''), '{}')::jsonb
$$;

-- Header names arrive lower-cased; NULL when the request did not carry the header.
CREATE FUNCTION request.header(name text) RETURNS text
    LANGUAGE sql STABLE
AS $$
    SELECT request.headers() ->> lower(name)
$$;

GRANT EXECUTE ON FUNCTION request.headers(), request.header(text) TO anon, authenticated, authenticator;

-- File store ------------------------------------------------------------------------------------

CREATE SCHEMA storage;
GRANT USAGE ON SCHEMA storage TO authenticator;

CREATE TABLE storage.buckets (
    id         text PRIMARY KEY,
    public     boolean NOT NULL DEFAULT false,
    created_at timestamptz NOT NULL DEFAULT now()
);

INSERT INTO storage.buckets (id, public) VALUES ('AppData', true);

CREATE TABLE storage.objects (
    id           uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    bucket_id    text NOT NULL REFERENCES storage.buckets (id),
    name         text NOT NULL,
    owner        uuid,
    content_type text NOT NULL DEFAULT 'application/octet-stream',
    size         bigint NOT NULL DEFAULT 0,
    created_at   timestamptz NOT NULL DEFAULT now(),
    updated_at   timestamptz NOT NULL DEFAULT now(),
    UNIQUE (bucket_id, name)
);

GRANT SELECT ON storage.buckets TO authenticator;
GRANT SELECT, INSERT, UPDATE, DELETE ON storage.objects TO authenticator;

-- Outside-service stand-ins -------------------------------------------------------------------------

CREATE SCHEMA stand_in;
GRANT USAGE ON SCHEMA stand_in TO authenticator;

CREATE TABLE stand_in.requests (
    id          bigserial PRIMARY KEY,
    service     text NOT NULL,
    method      text NOT NULL,
    path        text NOT NULL,
    authorized  boolean NOT NULL,
    headers     jsonb NOT NULL,
    body        jsonb,
    received_at timestamptz NOT NULL DEFAULT now()
);

GRANT SELECT, INSERT ON stand_in.requests TO authenticator;
GRANT USAGE ON SEQUENCE stand_in.requests_id_seq TO authenticator;
