#!/usr/bin/env python3
"""Counts the items of an inventory file."""

import csv
from dataclasses import dataclass, field


@dataclass
class Inventory:
    items: dict[str, int] = field(default_factory=dict)

    def add(self, name: str, count: int = 1) -> None:
        # Negative counts take items away.
        self.items[name] = self.items.get(name, 0) + count

    @property
    def total(self) -> int:
        return sum(self.items.values())


def load(path):
    inventory = Inventory()
    with open(path, newline="") as f:
        for row in csv.reader(f):
            inventory.add(row[0], int(row[1]) if len(row) > 1 else 1)
    return inventory if inventory.total > 0 else None
