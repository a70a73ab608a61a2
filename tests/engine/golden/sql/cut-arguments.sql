			      relname text default 'none',
			      firstpage bigint default null,
			      pageno OUT bigint,
			      note OUT text)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'scan_pages'
LANGUAGE C STRICT;

SELECT E'tab\there', count(*) FROM pages WHERE flags & 4 = 4;
