-- the last line's strings are closed
CREATE OR REPLACE FUNCTION addr_cmp(addr,addr) RETURNS int AS 'MODULE_PATHNAME', 'addr_cmp' LANGUAGE C IMMUTABLE STRICT;
