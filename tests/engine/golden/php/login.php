<?php
declare(strict_types=1);

namespace App\Auth;

/**
 * Checks a user's password against the stored hash.
 */
final class Login
{
    public function __construct(private \PDO $db) {}

    public function check(string $user, string $password): bool
    {
        $statement = $this->db->prepare('SELECT hash FROM users WHERE name = ?');
        $statement->execute([$user]);
        $hash = $statement->fetchColumn();
        // No such user: the same answer as a wrong password.
        return $hash !== false && password_verify($password, $hash);
    }
}

echo "Tries left: " . 3 . "\n", PHP_EOL, null ?? 1.5;
