-- What the ODBC tests read: a login whose password holds ';' and other
-- characters that mean something in a connection string, and a table whose
-- name holds quotes and blanks, with text, numbers, binary data and a date
-- and time with its zone; tables of one name in two schemas, a table named
-- by a reserved word and one with a dot in its name. The administrator
-- (lorvane_admin, who made the cluster) is a superuser.
CREATE ROLE "label user" LOGIN PASSWORD 'pa;ss{w}ord"=x';
CREATE DATABASE labels ENCODING 'UTF8' TEMPLATE template0;
\connect labels
CREATE TABLE "Price ""list"" 2026" (
  "Code" text,
  "Name" text,
  "Price" numeric(8, 3),
  "Picture" bytea,
  "Changed" timestamptz
);
INSERT INTO "Price ""list"" 2026" VALUES
  ('LV000001', 'Ångström, Björn 1', 1.583, '\x00ff10'::bytea, '2026-03-01 12:34:56+01'),
  ('LV000002', NULL, 2.5, NULL, NULL);
CREATE TABLE "Parts" ("Code" text);
INSERT INTO "Parts" VALUES ('A1'), ('B2');
-- Single- and double-precision numbers, and the values only they have.
CREATE TABLE "Measures" ("Code" text, "Single" real, "Double" double precision);
INSERT INTO "Measures" VALUES
  ('seven digits', 1234567, 1234567),
  ('two to the 24th', 16777216, 16777216),
  ('a tenth', 0.1, 0.1),
  ('nine digits', 123456789, 0.30000000000000004),
  ('large', 3.4028235e38, 1e300),
  ('small', 1.4e-45, 5e-324),
  ('negative', '-0', -1.2345678901234568e17),
  ('not numbers', 'NaN', '-Infinity'),
  ('none', NULL, NULL);
CREATE SCHEMA inv;
CREATE TABLE inv.items ("Code" text);
INSERT INTO inv.items VALUES ('in the inv schema');
CREATE TABLE public.items ("Code" text);
INSERT INTO public.items VALUES ('in the public schema');
CREATE TABLE "order" ("Code" text);
INSERT INTO "order" VALUES ('o1');
CREATE TABLE inv."a.b" ("Code" text);
INSERT INTO inv."a.b" VALUES ('dotted');
GRANT USAGE ON SCHEMA inv TO "label user";
GRANT SELECT ON ALL TABLES IN SCHEMA public TO "label user";
GRANT SELECT ON ALL TABLES IN SCHEMA inv TO "label user";
-- dblink, which reaches the server again as anybody, from a statement;
-- and a login that may read the server's files.
CREATE EXTENSION dblink;
-- What may act beyond reading without being called by name before a
-- bracket: an operator's function, a function of one row ("p.touched"),
-- and a sequence's next number.
CREATE FUNCTION public.noisy(a integer, b integer) RETURNS integer VOLATILE LANGUAGE sql AS 'SELECT a + b';
CREATE OPERATOR public.### (FUNCTION = public.noisy, LEFTARG = integer, RIGHTARG = integer);
CREATE FUNCTION public.touched(p "Parts") RETURNS text VOLATILE LANGUAGE sql AS 'SELECT p."Code"';
CREATE SEQUENCE public.numbers;
CREATE ROLE "label filer" LOGIN PASSWORD 'filer';
GRANT pg_read_server_files TO "label filer";
GRANT SELECT ON ALL TABLES IN SCHEMA public TO "label filer";
-- A login whose password holds what a connection string must keep in
-- braces, and what the driver would otherwise read as an escape.
CREATE ROLE "brace user" LOGIN PASSWORD 'w;r}i{t+e%41r';
GRANT SELECT ON ALL TABLES IN SCHEMA public TO "brace user";
-- The same names in databases of other encodings: one byte a character,
-- several bytes a character, SQL_ASCII (bytes with no encoding said; these
-- are Latin-1's) and one that has no converter outside the server.
CREATE DATABASE latin ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
CREATE DATABASE japanese ENCODING 'EUC_JP' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
CREATE DATABASE bytes ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
CREATE DATABASE mule ENCODING 'MULE_INTERNAL' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
\connect latin
SET client_encoding = 'UTF8';
CREATE TABLE names ("Name" text);
INSERT INTO names VALUES ('Ångström, Björn'), ('naïve café ÿ'), ('plain');
GRANT SELECT ON names TO "label user";
\connect japanese
SET client_encoding = 'UTF8';
CREATE TABLE names ("Name" text);
INSERT INTO names VALUES ('日本語のテキスト'), ('ｶﾅ and ASCII'), ('plain');
GRANT SELECT ON names TO "label user";
\connect bytes
SET client_encoding = 'UTF8';
CREATE TABLE names ("Name" text);
INSERT INTO names VALUES (E'\xC5ngstr\xF6m'), ('plain');
GRANT SELECT ON names TO "label user";
\connect mule
CREATE TABLE names ("Name" text);
INSERT INTO names VALUES ('plain'), (convert_from('\xc56e67737472f66d', 'LATIN1'));
GRANT SELECT ON names TO "label user";
