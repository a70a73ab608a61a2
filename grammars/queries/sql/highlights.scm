; The package's query tells numbers from strings with patterns that match no number, after
; taking every literal for a string.
((literal) @number
 (#match? @number "^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?$"))

; NULL, TRUE and FALSE are literals, and the package takes every literal for a string.
(literal [(keyword_null) (keyword_true) (keyword_false)]) @keyword

; A name in double quotes where the package also takes a string ("user_id" of a table's column,
; of an index) is a name, plain ("property" is the plain capture that the query keeps).
((column_definition name: (literal) @property) (#match? @property "^\""))
((create_index column: (literal) @property) (#match? @property "^\""))
((field column: (literal) @property) (#match? @property "^\""))
((column (literal) @property) (#match? @property "^\""))
((column name: (literal) @property) (#match? @property "^\""))

; The package marks these keywords as attributes, which are directives here.
[
 (keyword_asc)
 (keyword_desc)
 (keyword_terminated)
 (keyword_escaped)
 (keyword_unsigned)
 (keyword_nulls)
 (keyword_last)
 (keyword_delimited)
 (keyword_replication)
 (keyword_auto_increment)
 (keyword_default)
 (keyword_collate)
 (keyword_concurrently)
 (keyword_engine)
 (keyword_always)
 (keyword_generated)
 (keyword_preceding)
 (keyword_following)
 (keyword_first)
 (keyword_current_timestamp)
 (keyword_immutable)
 (keyword_atomic)
 (keyword_parallel)
 (keyword_leakproof)
 (keyword_safe)
 (keyword_cost)
 (keyword_strict)
] @keyword
