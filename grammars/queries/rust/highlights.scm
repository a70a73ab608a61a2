; Characters are a kind of their own.
(char_literal) @character

; The package calls numbers built-in constants.
[
  (integer_literal)
  (float_literal)
] @number
