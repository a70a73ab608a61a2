CREATE OPERATOR # ( LEFTARG = ip4, RIGHTARG = ip4, PROCEDURE = ip4_xor );
SELECT a # b FROM t WHERE x = '1'
\echo done
