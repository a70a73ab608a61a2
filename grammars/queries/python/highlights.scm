; Decorators: the "@" and the decorator's name, not its arguments.
(decorator "@" @attribute [(identifier) (attribute)] @attribute)
(decorator "@" @attribute (call function: (_) @attribute))
