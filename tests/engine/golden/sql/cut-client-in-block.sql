} else {
\echo skipped: no schema
SELECT count(*) FROM pg_class WHERE relname = 'accounts'
INSERT INTO log VALUES (1)
