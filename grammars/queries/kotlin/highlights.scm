; The package ships no highlight query.
[
  (line_comment)
  (block_comment)
] @comment

(shebang) @preproc
; An annotation is its "@", its target and its name; its arguments are highlighted as any others.
(annotation ["@" "[" "]"] @attribute)
(annotation (use_site_target) @attribute)
(annotation (user_type) @attribute)
(annotation (constructor_invocation (user_type) @attribute))
(file_annotation ["@" "file" ":"] @attribute)
(file_annotation (constructor_invocation (user_type) @attribute))
(file_annotation (user_type) @attribute)

[
  (string_literal)
  (multiline_string_literal)
] @string

(character_literal) @character

[
  (number_literal)
  (float_literal)
] @number

((identifier) @boolean
 (#any-of? @boolean "true" "false" "null" "this" "super" "break" "continue"))

[
  "abstract" "actual" "annotation" "as" "by" "catch" "class" "companion" "const" "constructor"
  "crossinline" "data" "delegate" "do" "dynamic" "else" "enum" "expect" "external" "field"
  "file" "final" "finally" "for" "fun" "get" "if" "import" "in" "infix" "init" "inline"
  "inner" "interface" "internal" "is" "lateinit" "noinline" "object" "open" "operator" "out"
  "override" "package" "param" "private" "property" "protected" "public" "receiver" "return"
  "return@" "sealed" "set" "setparam" "super" "super@" "suspend" "tailrec" "this" "this@"
  "throw" "try" "typealias" "val" "value" "var" "vararg" "when" "where" "while"
] @keyword
