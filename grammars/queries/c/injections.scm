; A macro's value that holds a string or a comment is C as far as its tokens go; the others, most
; of them names and numbers, are not parsed again, which would cost a parse each.
((preproc_arg) @injection.content
 (#match? @injection.content "[\"'/]")
 (#set! injection.self))
