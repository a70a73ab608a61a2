; Attribute names and pseudo-classes are names here, not directives.
(attribute_name) @property
(pseudo_class_selector (class_name) @property)
(pseudo_element_selector (tag_name) @property)
