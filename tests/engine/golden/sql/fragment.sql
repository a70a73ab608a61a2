  AND status IN ('open', 'pending')
ORDER BY created_at DESC;

update tickets set status = 'closed' where id = 42;
select * from notes where body like '%unfinished
