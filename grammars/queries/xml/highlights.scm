; The declaration and the processing instructions tell the reader how to take the document,
; as a directive does.
[
  (XMLDecl)
  (PI)
] @preproc
