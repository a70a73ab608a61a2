; Keys are names, not strings: the package's query counts on its later patterns winning.
(block_mapping_pair key: (flow_node) @property)
(flow_pair key: (flow_node) @property)
