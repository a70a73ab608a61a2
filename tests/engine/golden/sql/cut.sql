\echo Use "CREATE EXTENSION ip4r" to load this file. \quit
-- Updates from version 0.8-rc
ALTER TABLE contacts ADD cache TEXT DEFAULT ('');
GO
# MySQL's comment
UPDATE `users` SET name = 'it''s' WHERE id = 1;
