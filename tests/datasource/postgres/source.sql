-- What the ODBC tests read: a login whose password holds ';' and other
-- characters that mean something in a connection string, and a table whose
-- name holds quotes and blanks, with text, numbers, binary data and a date
-- and time with its zone.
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
GRANT SELECT ON ALL TABLES IN SCHEMA public TO "label user";
