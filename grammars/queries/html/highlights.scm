; Attribute names are names here, not directives; a quoted value is a string with its quotes.
(attribute_name) @property
(quoted_attribute_value) @string
; The doctype is a directive.
(doctype) @preproc
