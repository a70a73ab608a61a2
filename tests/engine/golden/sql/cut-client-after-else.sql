} else {
SELECT 1 FROM
\q
x := 1
