#pragma once

// What the grammar converter's two files share: the order of the captures, and a node's text.

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

// The pattern's place in the order of the captures: the host's patterns before an injected
// language's.
constexpr uint32_t kGrammarLayerShift = 20;
// The captures of the errors query come after every pattern of the highlights.
constexpr uint32_t kGrammarErrorLayer = (1U << (32 - kGrammarLayerShift)) - 1;
// What is done for a text with errors takes up to a few parses more: it is done for a copy of
// this size at most, not for a long file (an SQL script whose client's commands are errors
// throughout, say), which keeps the speed of one parse.
constexpr size_t kMaxRepairedSize = 64 * 1024;

inline std::string_view TextOf(TSNode node, std::string_view text)
{
    const uint32_t start = ts_node_start_byte(node);
    return text.substr(start, ts_node_end_byte(node) - start);
}
