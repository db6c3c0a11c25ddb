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

-- Accounts -------------------------------------------------------------------------------------

CREATE SCHEMA auth;
GRANT USAGE ON SCHEMA auth TO anon, authenticated, authenticator;

-- An e-mail address as accounts and invitations keep and compare it, so that two addresses a
-- person cannot tell apart are one account:
--   - the characters that show nothing are removed, as domain names map them to nothing: the soft
--     hyphen, the zero-width space and joiners, the word joiner, the byte order mark, the marks and
--     overrides of the writing direction, variation selectors, tags and the other default
--     ignorable characters;
--   - compatibility form: full-width letters, ligatures and signs that look like letters (the
--     Kelvin sign) become those letters, and the wide, thin and no-break blanks a plain blank
--     (and again after the removal, so that a letter and its accent meet across a removed one);
--   - the blanks around it go, whichever blanks they are;
--   - no case (upper then lower, so that letters with two lower forms, like the final sigma,
--     meet).
-- What is left holds no blank, no control character and no other format character (the few
-- that do show, such as the Arabic number signs): otherwise it is no address, and its key is
-- null, which equals no account; sign-up and invitations refuse it.
CREATE FUNCTION auth.email_key(p_email text) RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE WHEN k ~ '[\u0001-\u001f\u007f-\u009f\s\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\u0600-\u0605\u06dd\u070f\u0890\u0891\u08e2\ufff9-\ufffb\U000110bd\U000110cd\U00013430-\U0001343f]'
                THEN NULL ELSE k END
      FROM (SELECT lower(upper(btrim(normalize(regexp_replace(normalize(p_email, NFKC),
                  '[\u00ad\u034f\u061c\u115f\u1160\u17b4\u17b5\u180b-\u180f\u200b-\u200f\u202a-\u202e\u2060-\u206f\u3164\ufe00-\ufe0f\ufeff\uffa0\ufff0-\ufff8\U0001bca0-\U0001bca3\U0001d173-\U0001d17a\U000e0000-\U000e0fff]',
                  '', 'g'), NFKC),
                  E' \t\n\u000b\f\r\u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000'))) AS k) AS keyed
$$;

CREATE TABLE auth.users (
    id                 uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    email              text NOT NULL UNIQUE CHECK (email = lower(email)),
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
