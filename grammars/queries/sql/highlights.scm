; The package's query tells numbers from strings with patterns that match no number, after
; taking every literal for a string.
((literal) @number
 (#match? @number "^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?$"))
