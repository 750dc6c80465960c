-- What the MariaDB ODBC tests read: a login whose password holds ';' and
-- other characters that mean something in a connection string; a table
-- whose name holds a backtick, a quote and blanks; text in several scripts,
-- exact and approximate numbers, dates and times, binary data and nulls;
-- bit strings of one, eight and 64 bits; single- and double-precision
-- numbers that a six-digit text would round.
CREATE DATABASE labels CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER 'label user'@'localhost' IDENTIFIED BY 'pa;ss{w}ord"=x';
GRANT SELECT ON labels.* TO 'label user'@'localhost';
USE labels;
CREATE TABLE `Price "list" ``2026``` (
  `Code` varchar(20),
  `Name` text,
  `Price` decimal(8, 3),
  `Weight` double,
  `Made` date,
  `Changed` datetime,
  `Picture` blob,
  `Big` bigint
);
INSERT INTO `Price "list" ``2026``` VALUES
  ('LV000001', 'Ångström, Björn 1', 1.583, 0.1, '2026-03-01', '2026-03-01 12:34:56', x'00ff10', 9007199254740993),
  ('LV000002', NULL, 2.5, -1e-7, NULL, NULL, NULL, -1),
  ('LV000003', 'Ελληνικά 中文 😀 "quoted" it''s', 0, 12345678.5, '1999-12-31', '2000-01-01 00:00:00', '', 0);
CREATE TABLE `Parts` (`Code` varchar(10));
INSERT INTO `Parts` VALUES ('A1'), ('B2');
-- A table whose engine has no transactions.
CREATE TABLE `Flat` (`Code` varchar(10)) ENGINE=MyISAM;
INSERT INTO `Flat` VALUES ('F1'), ('F2');
-- A login that may change the tables, as the user's own often can.
CREATE USER 'label writer'@'localhost' IDENTIFIED BY 'writer';
GRANT ALL ON labels.* TO 'label writer'@'localhost';
-- Logins that may also read and write the server's files: by a privilege
-- of their own, and through a role granted (not in use at login).
CREATE USER 'label filer'@'localhost' IDENTIFIED BY 'filer';
GRANT ALL ON labels.* TO 'label filer'@'localhost';
GRANT FILE ON *.* TO 'label filer'@'localhost';
CREATE ROLE label_files;
GRANT FILE ON *.* TO label_files;
CREATE USER 'label roled'@'localhost' IDENTIFIED BY 'roled';
GRANT ALL ON labels.* TO 'label roled'@'localhost';
GRANT label_files TO 'label roled'@'localhost';
CREATE USER 'brace user'@'localhost' IDENTIFIED BY 'w;r}i{t+e%41r';
GRANT SELECT ON labels.* TO 'brace user'@'localhost';
CREATE TABLE `Flags` (`Code` varchar(10), `On` BIT(1), `Mask` BIT(8), `Wide` BIT(64));
INSERT INTO `Flags` VALUES
  ('one', 1, b'00000101', 18446744073709551615),
  ('zero', 0, 0, 0),
  ('none', NULL, NULL, NULL),
  ('high', 1, 255, 256);
CREATE TABLE `Measures` (`Code` varchar(20), `Single` FLOAT, `Double` DOUBLE, `Real` REAL);
INSERT INTO `Measures` VALUES
  ('seven digits', 1234567, 1234567, 1234567),
  ('two to the 24th', 16777216, 16777216, 16777216),
  ('a tenth', 0.1, 0.1, 0.1),
  ('nine digits', 123456789, 0.30000000000000004, 123456789.125),
  ('large', 3.40282e38, 1e300, 1.7976931348623157e308),
  ('small', 1.5e-45, 5e-324, -1e-7),
  ('negative', -3.14159265, -1.2345678901234568e17, -0.0001),
  ('none', NULL, NULL, NULL);
-- A stored function of the database, which a project's statement may not
-- call (it could do anything its definer may).
CREATE FUNCTION labels.touch() RETURNS INT DETERMINISTIC RETURN 1;
GRANT EXECUTE ON FUNCTION labels.touch TO 'label user'@'localhost';
