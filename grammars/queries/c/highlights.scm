; Directives as the C++ scanner shows them: the "#" and the directive's name.
[
  "#include"
  "#define"
  "#if"
  "#ifdef"
  "#ifndef"
  "#elif"
  "#elifdef"
  "#elifndef"
  "#else"
  "#endif"
  (preproc_directive)
] @preproc

; The C++ scanner's keyword list holds the built-in types; the characters are a kind of their own.
(primitive_type) @type.builtin
(char_literal) @character
