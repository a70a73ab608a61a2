    SET search_path = public, pg_temp
AS $$
/*
 * Checks the settings once; nothing is undone.
 */
    SELECT count(*) FROM settings WHERE name = 'interval';
