\echo Use "CREATE EXTENSION addr" to load this file. \quit
/*
CREATE TYPE addr (
       INPUT = addr_in, OUTPUT = addr_out
);
*/
CREATE OR REPLACE FUNCTION addr_plus_int(addr,integer) RETURNS addr AS 'MODULE_PATHNAME', 'addr_plus_int' LANGUAGE C IMMUTABLE STRICT;
CREATE OR REPLACE FUNCTION addr_plus_big(addr,bigint) RETURNS addr AS 'MODULE_PATHNAME' LANGUAGE C IMMUTABLE STRICT;

ALTER EXTENSION addr ADD OPERATOR +(addr,bigint);
CREATE OPERATOR + ( LEFTARG = addr, RIGHTARG = bigint, PROCEDURE = addr_plus_big );
CREATE CAST (addr as numeric) WITH FUNCTION to_numeric(addr);
ALTER EXTENSION addr ADD CAST (addr as text);
