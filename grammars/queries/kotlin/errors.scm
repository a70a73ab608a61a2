; Inside a parse error a string's pieces stand alone.
"\"" @string
(string_content) @string
(escape_sequence) @string.escape
(number_literal) @number
(float_literal) @number
