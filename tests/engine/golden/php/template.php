<ul class="users">
<?php foreach ($users as $user): ?>
  <li><?= htmlspecialchars($user['name']) ?> (<?= $user['age'] ?? 0 ?>)</li>
<?php endforeach; ?>
</ul>
