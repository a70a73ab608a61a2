using System;
using System.Collections.Generic;

namespace Shop.Billing
{
    /// <summary>An invoice and its lines.</summary>
    public sealed class Invoice
    {
        private readonly List<decimal> _lines = new();

        public string Number { get; init; } = "";

        [Obsolete("Use Add(decimal, int)")]
        public void Add(decimal price) => Add(price, 1);

        public void Add(decimal price, int quantity)
        {
            if (quantity <= 0)
                throw new ArgumentOutOfRangeException(nameof(quantity));
            _lines.Add(price * quantity);
        }

#if DEBUG
        public override string ToString() => $"Invoice {Number}: {_lines.Count} lines";
#endif
    }
}
