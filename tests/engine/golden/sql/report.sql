-- Monthly revenue per customer, the best first.
CREATE TABLE IF NOT EXISTS orders (
    id INTEGER PRIMARY KEY,
    customer_id INTEGER NOT NULL,
    amount DECIMAL(10, 2) DEFAULT 0.00,
    placed_at TIMESTAMP
);

SELECT c.name,
       date_trunc('month', o.placed_at) AS month,
       SUM(o.amount) AS revenue
FROM customers c
JOIN orders o ON o.customer_id = c.id
WHERE o.amount > 100 /* small orders aside */
GROUP BY c.name, month
ORDER BY revenue DESC
LIMIT 10;
