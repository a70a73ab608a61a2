; Characters are a kind of their own.
(char_literal) @character

; The package calls numbers built-in constants.
[
  (integer_literal)
  (float_literal)
] @number

; An attribute is its "#[", its path and its "]"; what it holds is highlighted as any other code,
; its strings as strings. The package's pattern of the whole item comes after: the item is
; claimed as plain.
(attribute_item ["#" "[" "]"] @attribute)
(inner_attribute_item ["#" "!" "[" "]"] @attribute)
(attribute [(identifier) (scoped_identifier)] @attribute)
[
  (attribute_item)
  (inner_attribute_item)
] @property
