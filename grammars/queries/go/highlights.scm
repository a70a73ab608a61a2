; Characters are a kind of their own.
(rune_literal) @character
