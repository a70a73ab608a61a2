; Directives: the "#" and the directive's name.
[
  "#define"
  "#elif"
  "#else"
  "#endif"
  "#endregion"
  "#error"
  "#if"
  "#line"
  "#nullable"
  "#pragma"
  "#region"
  "#undef"
  "#warning"
] @preproc

(attribute name: (_) @attribute)

(character_literal) @character
