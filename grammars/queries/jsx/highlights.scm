; JSX attribute names are names here, not directives. JavaScript and TSX use this.
(jsx_attribute (property_identifier) @property)
