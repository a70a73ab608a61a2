; Decorators: the "@" and the decorator's name, not its arguments. TypeScript and TSX use
; these too.
(decorator "@" @attribute [(identifier) (member_expression)] @attribute)
(decorator "@" @attribute (call_expression function: (_) @attribute))
