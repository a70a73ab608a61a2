    SET search_path = public, pg_temp
AS $$
/*
 * Checks the settings once, and undoes nothing.
 */
    SELECT count(*) FROM settings WHERE name = 'interval';
    SELECT count(*) FROM settings WHERE name = 'retention';
    RAISE NOTICE E'can\'t read %, it''s gone', name;
