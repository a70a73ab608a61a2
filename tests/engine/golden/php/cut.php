function price($amount, $rate) { // the net price
    $total = $amount * (1 + $rate / 100);
    return "EUR " . number_format($total, 2);
}
