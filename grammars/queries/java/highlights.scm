; Annotations: the "@" and the name, not their arguments.
(marker_annotation) @attribute
(annotation "@" @attribute name: (_) @attribute)

(character_literal) @character
