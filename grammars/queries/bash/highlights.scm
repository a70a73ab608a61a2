; A copy cut from inside a block ends it with words that the grammar, seeing no block, reads as
; commands; no command can have such a name unquoted.
((command_name (word) @keyword)
 (#any-of? @keyword "fi" "then" "else" "elif" "done" "do" "esac" "in"))
