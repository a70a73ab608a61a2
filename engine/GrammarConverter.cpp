#include "engine/GrammarConverter.h"

#include "grammars/Grammars.h"

#include <tree_sitter/api.h>

#include <regex.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace
{
// An injected language may inject another (PHP's text is HTML, whose scripts are JavaScript),
// but no deeper.
constexpr int kMaxInjectionDepth = 3;
// Bounds the matches a query cursor keeps in progress at once, and so its time and memory on a
// pathological tree; real code stays far below.
constexpr uint32_t kMatchLimit = 4096;
// The pattern's place in the order of the captures: the host's patterns before an injected
// language's.
constexpr uint32_t kLayerShift = 20;

// The kind of element a capture name stands for, or -1 for the plain ones. A name counts as
// its prefix when the prefix ends at a dot: "keyword.return" is a "keyword".
int SlotOfCapture(std::string_view name)
{
    const auto is = [name](std::string_view prefix) {
        return name.starts_with(prefix) && (name.size() == prefix.size() || name[prefix.size()] == '.');
    };
    if (is("comment"))
        return DecorationSet::Comment;
    if (is("preproc") || is("include") || is("define") || is("attribute") || is("decorator") ||
        is("keyword.directive") || is("shebang"))
        return DecorationSet::Preprocessor;
    if (is("keyword") || is("boolean") || is("constant.builtin") || is("type.builtin") ||
        is("conditional") || is("repeat") || is("exception") || is("storageclass"))
        return DecorationSet::Keyword;
    if (is("character"))
        return DecorationSet::Character;
    if (is("string") || is("escape"))
        return DecorationSet::String;
    if (is("number") || is("float"))
        return DecorationSet::Number;
    return -1;
}

// The queries' regular expressions are Rust's; the few classes they use beyond POSIX's
// extended ones are rewritten: \d, inside brackets or not.
std::string ToPosixPattern(std::string_view pattern)
{
    std::string posix;
    bool inBrackets = false;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size())
        {
            const char next = pattern[++i];
            if (next == 'd')
                posix += inBrackets ? "0-9" : "[0-9]";
            else if (next == 'D' && !inBrackets)
                posix += "[^0-9]";
            else
                posix.append({c, next});
            continue;
        }
        if (c == '[' && !inBrackets)
            inBrackets = true;
        else if (c == ']' && inBrackets && posix.back() != '[')
            inBrackets = false;
        posix += c;
    }
    return posix;
}

struct Regex
{
    explicit Regex(const regex_t& compiledPattern) : compiled(compiledPattern) {}
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    ~Regex() { regfree(&compiled); }

    regex_t compiled;
};

// One of #eq?, #match? and #any-of?, negated or not, over all or any of the nodes of a
// quantified capture.
struct Predicate
{
    enum Test
    {
        Eq,
        Match,
        AnyOf,
    };
    Test test = Eq;
    bool bNegated = false;
    bool bAny = false;
    uint32_t nCapture = 0;
    int nOtherCapture = -1; // #eq? against another capture instead of strValues[0]
    std::vector<std::string> strValues;
    std::shared_ptr<Regex> pRegex;
};

struct Pattern
{
    // False when a predicate is one we do not know: the pattern matches nothing.
    bool bUsable = true;
    std::vector<Predicate> predicates;
    std::string strInjectedLanguage; // #set! injection.language
};

struct CompiledQuery
{
    TSQuery* pQuery = nullptr;
    std::string strError;
    std::vector<int> slots; // of each capture
    std::vector<Pattern> patterns;
    int nContentCapture = -1;  // @injection.content
    int nLanguageCapture = -1; // @injection.language

    CompiledQuery() = default;
    CompiledQuery(const CompiledQuery&) = delete;
    CompiledQuery& operator=(const CompiledQuery&) = delete;
    ~CompiledQuery() { ts_query_delete(pQuery); }
};

struct CompiledGrammar
{
    CompiledQuery highlights;
    CompiledQuery injections;
};

std::string_view StringOf(const TSQuery* query, uint32_t id)
{
    uint32_t length = 0;
    const char* text = ts_query_string_value_for_id(query, id, &length);
    return {text, length};
}

// Reads one predicate's steps (its name first); false when it is none we know.
bool ReadPredicate(const TSQuery* query, const TSQueryPredicateStep* steps, size_t count,
                   Pattern& pattern)
{
    if (count == 0 || steps[0].type != TSQueryPredicateStepTypeString)
        return false;
    std::string_view name = StringOf(query, steps[0].value_id);
    if (name == "set!")
    {
        if (count == 3 && steps[1].type == TSQueryPredicateStepTypeString &&
            steps[2].type == TSQueryPredicateStepTypeString &&
            StringOf(query, steps[1].value_id) == "injection.language")
            pattern.strInjectedLanguage = StringOf(query, steps[2].value_id);
        return true;
    }
    Predicate predicate;
    if (name.starts_with("any-") && name != "any-of?")
    {
        predicate.bAny = true;
        name.remove_prefix(4);
    }
    if (name.starts_with("not-"))
    {
        predicate.bNegated = true;
        name.remove_prefix(4);
    }
    if (name == "eq?")
        predicate.test = Predicate::Eq;
    else if (name == "match?")
        predicate.test = Predicate::Match;
    else if (name == "any-of?")
        predicate.test = Predicate::AnyOf;
    else
        return false;
    if (count < 3 || steps[1].type != TSQueryPredicateStepTypeCapture)
        return false;
    predicate.nCapture = steps[1].value_id;
    for (size_t i = 2; i < count; ++i)
    {
        if (steps[i].type == TSQueryPredicateStepTypeCapture && predicate.test == Predicate::Eq && count == 3)
            predicate.nOtherCapture = static_cast<int>(steps[i].value_id);
        else if (steps[i].type == TSQueryPredicateStepTypeString)
            predicate.strValues.emplace_back(StringOf(query, steps[i].value_id));
        else
            return false;
    }
    if (predicate.test != Predicate::AnyOf && predicate.strValues.size() + (predicate.nOtherCapture >= 0) != 1)
        return false;
    if (predicate.test == Predicate::Match)
    {
        regex_t compiled;
        if (regcomp(&compiled, ToPosixPattern(predicate.strValues[0]).c_str(), REG_EXTENDED | REG_NOSUB) != 0)
            return false;
        predicate.pRegex = std::make_shared<Regex>(compiled);
    }
    pattern.predicates.push_back(std::move(predicate));
    return true;
}

// The end of the string, comment or white space at i, or i when there is none there.
size_t SkipQueryToken(std::string_view query, size_t i)
{
    if (query[i] == '"')
    {
        for (++i; i < query.size() && query[i] != '"'; ++i)
            if (query[i] == '\\')
                ++i;
        return std::min(i + 1, query.size());
    }
    if (query[i] == ';')
        return std::min(query.find('\n', i), query.size());
    return IsSpace(query[i]) ? i + 1 : i;
}

// Whether a capture of this name may decorate, or claims its node on purpose: our own queries
// name a node @property to keep a later pattern of the package's from decorating it.
bool CaptureCounts(std::string_view name)
{
    return SlotOfCapture(name) >= 0 || name == "property";
}

// The query without the patterns whose captures all stand for plain text (punctuation,
// variables, functions...): they would decorate nothing, and compiling them takes most of the
// time of a large grammar's query. A pattern is a form at the outermost level, with the captures
// and quantifiers after it.
std::string DecoratingPatterns(std::string_view query)
{
    std::string kept;
    size_t i = 0;
    while (i < query.size())
    {
        const size_t start = i;
        int depth = 0;
        bool counts = false;
        bool captures = false;
        bool formSeen = false;
        while (i < query.size())
        {
            const char c = query[i];
            if (depth == 0 && formSeen && (c == '(' || c == '[' || c == '_' || c == '"'))
                break; // the next pattern
            const size_t next = SkipQueryToken(query, i);
            if (next != i)
            {
                formSeen = formSeen || (depth == 0 && c == '"');
                i = next;
                continue;
            }
            if (c == '@')
            {
                size_t end = i + 1;
                while (end < query.size() && (IsWordChar(query[end]) || query[end] == '.' || query[end] == '-'))
                    ++end;
                captures = true;
                counts = counts || CaptureCounts(query.substr(i + 1, end - i - 1));
                i = end;
                continue;
            }
            if (c == '(' || c == '[')
                ++depth;
            else if ((c == ')' || c == ']') && depth > 0)
                --depth;
            formSeen = formSeen || depth > 0 || c == '_';
            ++i;
        }
        if (counts || !captures)
            kept.append(query.substr(start, i - start));
    }
    return kept;
}

void Compile(const TSLanguage* language, std::string_view source, CompiledQuery& compiled)
{
    const auto length = static_cast<uint32_t>(source.size());
    if (length == 0)
        return;
    uint32_t errorOffset = 0;
    TSQueryError error = TSQueryErrorNone;
    compiled.pQuery = ts_query_new(language, source.data(), length, &errorOffset, &error);
    if (!compiled.pQuery)
    {
        compiled.strError = "query error " + std::to_string(error) + " at offset " + std::to_string(errorOffset);
        return;
    }
    const TSQuery* query = compiled.pQuery;
    for (uint32_t i = 0; i < ts_query_capture_count(query); ++i)
    {
        uint32_t nameLength = 0;
        const char* nameText = ts_query_capture_name_for_id(query, i, &nameLength);
        const std::string_view name(nameText, nameLength);
        compiled.slots.push_back(SlotOfCapture(name));
        if (name == "injection.content")
            compiled.nContentCapture = static_cast<int>(i);
        else if (name == "injection.language")
            compiled.nLanguageCapture = static_cast<int>(i);
    }
    compiled.patterns.resize(ts_query_pattern_count(query));
    for (uint32_t i = 0; i < ts_query_pattern_count(query); ++i)
    {
        uint32_t count = 0;
        const TSQueryPredicateStep* steps = ts_query_predicates_for_pattern(query, i, &count);
        Pattern& pattern = compiled.patterns[i];
        for (uint32_t start = 0, end = 0; end < count; start = ++end)
        {
            while (steps[end].type != TSQueryPredicateStepTypeDone)
                ++end;
            pattern.bUsable = pattern.bUsable && ReadPredicate(query, steps + start, end - start, pattern);
        }
    }
}

// Each grammar's queries are compiled once, when a converter first needs them, and shared by
// every converter and thread from then on.
const CompiledGrammar& Compiled(const GrammarSource& grammar)
{
    static std::mutex mutex;
    static std::map<const GrammarSource*, std::unique_ptr<CompiledGrammar>> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<CompiledGrammar>& compiled = cache[&grammar];
    if (!compiled)
    {
        compiled = std::make_unique<CompiledGrammar>();
        Compile(grammar.pfnLanguage(), DecoratingPatterns(grammar.pszHighlights), compiled->highlights);
        Compile(grammar.pfnLanguage(), grammar.pszInjections, compiled->injections);
    }
    return *compiled;
}

std::string_view TextOf(TSNode node, std::string_view text)
{
    const uint32_t start = ts_node_start_byte(node);
    return text.substr(start, ts_node_end_byte(node) - start);
}

bool Passes(const Predicate& predicate, std::string_view value, const TSQueryMatch& match,
            std::string_view text)
{
    switch (predicate.test)
    {
    case Predicate::Eq:
        if (predicate.nOtherCapture < 0)
            return value == predicate.strValues[0];
        for (uint16_t i = 0; i < match.capture_count; ++i)
            if (match.captures[i].index == static_cast<uint32_t>(predicate.nOtherCapture))
                return value == TextOf(match.captures[i].node, text);
        return false;
    case Predicate::Match:
    {
        regmatch_t range{0, static_cast<regoff_t>(value.size())};
        return regexec(&predicate.pRegex->compiled, value.data(), 1, &range, REG_STARTEND) == 0;
    }
    case Predicate::AnyOf:
        return std::find(predicate.strValues.begin(), predicate.strValues.end(), value) !=
               predicate.strValues.end();
    }
    return false;
}

// A predicate on a capture the match does not hold (an optional one) passes.
bool Holds(const Pattern& pattern, const TSQueryMatch& match, std::string_view text)
{
    for (const Predicate& predicate : pattern.predicates)
    {
        bool any = false;
        bool all = true;
        bool seen = false;
        for (uint16_t i = 0; i < match.capture_count; ++i)
        {
            if (match.captures[i].index != predicate.nCapture)
                continue;
            seen = true;
            const bool passes = Passes(predicate, TextOf(match.captures[i].node, text), match, text) != predicate.bNegated;
            any = any || passes;
            all = all && passes;
        }
        if (seen && !(predicate.bAny ? any : all))
            return false;
    }
    return true;
}

// The cursor's next match whose pattern is usable and whose predicates hold; false after the
// last.
bool NextMatch(TSQueryCursor* cursor, const CompiledQuery& query, std::string_view text,
               TSQueryMatch& match)
{
    while (ts_query_cursor_next_match(cursor, &match))
    {
        const Pattern& pattern = query.patterns[match.pattern_index];
        if (pattern.bUsable && Holds(pattern, match, text))
            return true;
    }
    return false;
}

struct Injection
{
    const GrammarSource* pGrammar;
    TSRange range;
};
} // namespace

CGrammarConverter::CGrammarConverter(int* pPreformatted, DecorationSet* pDecorations,
                                     const GrammarSource& grammar, int caseSensitive)
    : CConverter(pPreformatted, pDecorations), m_grammar(grammar), m_bIgnoreCase(caseSensitive == 0),
      m_pParser(ts_parser_new()), m_pQueryCursor(ts_query_cursor_new())
{
    ts_query_cursor_set_match_limit(m_pQueryCursor, kMatchLimit);
    if (!ts_parser_set_language(m_pParser, grammar.pfnLanguage()))
    {
        ts_query_cursor_delete(m_pQueryCursor);
        ts_parser_delete(m_pParser);
        throw std::runtime_error(std::string("the runtime cannot load the grammar ") + grammar.pszName);
    }
}

CGrammarConverter::~CGrammarConverter()
{
    ts_query_cursor_delete(m_pQueryCursor);
    ts_parser_delete(m_pParser);
}

const std::string& CGrammarConverter::Convert(std::string_view text)
{
    text = UpToNul(text);
    m_pText = text.data();
    m_spans.clear();
    m_nNextSpan = 0;
    m_bHighlighted = text.size() <= kMaxHighlightedSize;
    if (m_bHighlighted)
        FindSpans(text);
    std::vector<Candidate>().swap(m_candidates);
    return Drive(text, &CGrammarConverter::NextToken);
}

// A long text is parsed in pieces, so that a syntax tree of one piece at most is in memory at a
// time. A piece ends where a node of its tree ends, the outermost that ends in its second half;
// the tree is of a little more text than the piece, so that the parser has seen what follows.
void CGrammarConverter::FindSpans(std::string_view text)
{
    bool hasError = false;
    for (size_t start = 0; start < text.size();)
    {
        const std::string_view rest = text.substr(start);
        const bool last = rest.size() <= kPieceSize + kPieceSize / 4;
        start += HighlightPiece(last ? rest : rest.substr(0, kPieceSize + kPieceSize / 4),
                                static_cast<uint32_t>(start), last, hasError);
    }
    if (hasError)
        DecorateOpenString(text);
}

namespace
{
// The end of the outermost node that ends after minimum and at limit or before, or 0.
uint32_t PieceBoundary(TSNode root, uint32_t minimum, uint32_t limit)
{
    TSTreeCursor cursor = ts_tree_cursor_new(root);
    uint32_t boundary = 0;
    while (boundary == 0 && ts_tree_cursor_goto_first_child(&cursor))
    {
        // The children in order: the last end within the bounds, else down into the child
        // that reaches past limit.
        bool across = false;
        do
        {
            const uint32_t end = ts_node_end_byte(ts_tree_cursor_current_node(&cursor));
            if (end > limit)
            {
                across = true;
                break;
            }
            if (end > minimum)
                boundary = end;
        } while (ts_tree_cursor_goto_next_sibling(&cursor));
        if (boundary != 0 || !across)
            break;
    }
    ts_tree_cursor_delete(&cursor);
    return boundary;
}
} // namespace

// Adds the spans of a piece of the text at offset that window begins with, all of the window
// when it is the last; returns the piece's length. hasError tells whether its tree holds an error.
size_t CGrammarConverter::HighlightPiece(std::string_view window, uint32_t offset, bool last, bool& hasError)
{
    TSTree* tree = ts_parser_parse_string(m_pParser, nullptr, window.data(), static_cast<uint32_t>(window.size()));
    if (!tree)
        return window.size();
    m_candidates.clear();
    const TSNode root = ts_tree_root_node(tree);
    hasError = ts_node_has_error(root);
    size_t cut = window.size();
    if (!last)
    {
        cut = PieceBoundary(root, kPieceSize / 2, kPieceSize);
        if (cut == 0)
        {
            const size_t lineEnd = window.find('\n', kPieceSize);
            cut = lineEnd == std::string_view::npos ? window.size() : lineEnd + 1;
        }
    }
    try
    {
        AddCaptures(m_grammar, tree, window, 0, 0);
    }
    catch (...)
    {
        ts_tree_delete(tree);
        throw;
    }
    ts_tree_delete(tree);

    // Outer nodes before inner ones, and for one node the earliest pattern first. The first
    // capture of a node decides its kind, plain or not; nothing inside a decorated node is
    // decorated again.
    std::sort(m_candidates.begin(), m_candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.nStart != b.nStart)
            return a.nStart < b.nStart;
        if (a.nEnd != b.nEnd)
            return a.nEnd > b.nEnd;
        return a.nOrder < b.nOrder;
    });
    uint32_t decoratedEnd = 0;
    uint32_t claimedStart = 0;
    uint32_t claimedEnd = 0;
    for (const Candidate& candidate : m_candidates)
    {
        if (candidate.nEnd > cut)
            continue; // the next piece's
        if (candidate.nStart >= candidate.nEnd || candidate.nStart < decoratedEnd ||
            (candidate.nStart == claimedStart && candidate.nEnd == claimedEnd))
            continue;
        claimedStart = candidate.nStart;
        claimedEnd = candidate.nEnd;
        if (candidate.nSlot < 0)
            continue;
        auto slot = static_cast<DecorationSet::Slot>(candidate.nSlot);
        const uint32_t start = offset + candidate.nStart;
        // A script's first line "#!/bin/sh" tells the system how to run it.
        if (slot == DecorationSet::Comment && start == 0 && window.starts_with("#!"))
            slot = DecorationSet::Preprocessor;
        // Ranges of one kind that touch are one: "@" and "Override" are one annotation.
        if (!m_spans.empty() && m_spans.back().nEnd == start && m_spans.back().slot == slot)
            m_spans.back().nEnd = offset + candidate.nEnd;
        else
            m_spans.push_back({start, offset + candidate.nEnd, slot});
        decoratedEnd = candidate.nEnd;
    }
    m_candidates.clear();
    return cut;
}

// What is copied often ends inside a string, which the grammar then takes for an error. On the
// last line, an undecorated quote with no other of its kind after it opens a string that runs
// to the end of the text, as the exact scanners decorate one. A quote after a backslash neither
// opens nor closes.
void CGrammarConverter::DecorateOpenString(std::string_view text)
{
    const size_t end = text.find_last_not_of(" \t\n\v\f\r");
    if (end == std::string_view::npos)
        return;
    const size_t lineEnd = text.find_last_of("\r\n", end);
    size_t span = m_spans.size();
    while (span > 0 && m_spans[span - 1].nEnd > lineEnd + 1)
        --span;
    for (size_t i = lineEnd == std::string_view::npos ? 0 : lineEnd + 1; i <= end; ++i)
    {
        if (span < m_spans.size() && i >= m_spans[span].nStart)
        {
            i = m_spans[span++].nEnd - 1;
            continue;
        }
        const char quote = text[i];
        const auto escaped = [text](size_t at) { return at > 0 && text[at - 1] == '\\'; };
        if (quote != '"' && quote != '\'' && quote != '`')
            continue;
        if (escaped(i))
            continue;
        size_t closing = text.find(quote, i + 1);
        while (closing != std::string_view::npos && escaped(closing))
            closing = text.find(quote, closing + 1);
        if (closing == std::string_view::npos)
        {
            m_spans.resize(span);
            m_spans.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end + 1), DecorationSet::String});
            return;
        }
    }
}

void CGrammarConverter::AddCaptures(const GrammarSource& grammar, TSTree* tree, std::string_view text,
                                    uint32_t nLayer, int nDepth)
{
    const CompiledGrammar& compiled = Compiled(grammar);
    const CompiledQuery& query = compiled.highlights;
    if (query.pQuery)
    {
        ts_query_cursor_exec(m_pQueryCursor, query.pQuery, ts_tree_root_node(tree));
        TSQueryMatch match;
        while (NextMatch(m_pQueryCursor, query, text, match))
        {
            for (uint16_t i = 0; i < match.capture_count; ++i)
            {
                const TSNode node = match.captures[i].node;
                m_candidates.push_back({ts_node_start_byte(node), ts_node_end_byte(node),
                                        nLayer << kLayerShift | match.pattern_index,
                                        query.slots[match.captures[i].index]});
            }
        }
    }
    if (compiled.injections.pQuery && nDepth < kMaxInjectionDepth)
        AddInjections(grammar, tree, text, nLayer, nDepth);
}

// Each injected range is parsed on its own, with its offsets in the whole text.
void CGrammarConverter::AddInjections(const GrammarSource& grammar, TSTree* tree, std::string_view text,
                                      uint32_t nLayer, int nDepth)
{
    const CompiledQuery& query = Compiled(grammar).injections;
    std::vector<Injection> injections;
    // The highlights' matches are all taken: the converter's cursor is free again.
    ts_query_cursor_exec(m_pQueryCursor, query.pQuery, ts_tree_root_node(tree));
    TSQueryMatch match;
    while (NextMatch(m_pQueryCursor, query, text, match))
    {
        std::string_view language = query.patterns[match.pattern_index].strInjectedLanguage;
        for (uint16_t i = 0; i < match.capture_count; ++i)
            if (static_cast<int>(match.captures[i].index) == query.nLanguageCapture)
                language = TextOf(match.captures[i].node, text);
        const GrammarSource* injected = language.empty() ? nullptr : FindGrammar(language);
        if (!injected || injected == &grammar)
            continue;
        for (uint16_t i = 0; i < match.capture_count; ++i)
        {
            const TSNode node = match.captures[i].node;
            if (static_cast<int>(match.captures[i].index) == query.nContentCapture &&
                ts_node_start_byte(node) < ts_node_end_byte(node))
                injections.push_back({injected, {ts_node_start_point(node), ts_node_end_point(node),
                                                 ts_node_start_byte(node), ts_node_end_byte(node)}});
        }
    }
    if (injections.empty())
        return;
    TSParser* parser = ts_parser_new();
    for (const Injection& injection : injections)
    {
        TSTree* injectedTree = nullptr;
        if (ts_parser_set_language(parser, injection.pGrammar->pfnLanguage()) &&
            ts_parser_set_included_ranges(parser, &injection.range, 1))
            injectedTree = ts_parser_parse_string(parser, nullptr, text.data(), static_cast<uint32_t>(text.size()));
        if (!injectedTree)
            continue;
        try
        {
            AddCaptures(*injection.pGrammar, injectedTree, text, nLayer + 1, nDepth + 1);
        }
        catch (...)
        {
            ts_tree_delete(injectedTree);
            ts_parser_delete(parser);
            throw;
        }
        ts_tree_delete(injectedTree);
    }
    ts_parser_delete(parser);
}

std::string_view CGrammarConverter::NextToken()
{
    if (!BeginToken())
        return {};
    const auto offset = static_cast<uint32_t>(m_pCursor - m_pText);
    while (m_nNextSpan < m_spans.size() && m_spans[m_nNextSpan].nEnd <= offset)
        ++m_nNextSpan;
    const Span* next = m_nNextSpan < m_spans.size() ? &m_spans[m_nNextSpan] : nullptr;
    if (next && next->nStart <= offset)
    {
        ++m_nNextSpan;
        OpenDecorated(next->slot);
        const char* end = m_pText + next->nEnd;
        while (m_pCursor < end && !AtEnd())
            Take();
        return CloseDecorated(next->slot);
    }
    // Plain text up to the next decorated range: its words may be keywords of the keyword file.
    const char* stop = next ? m_pText + next->nStart : nullptr;
    const auto before = [stop, this] { return !stop || m_pCursor < stop; };
    if (IsWordChar(Peek()))
    {
        const bool word = !IsDigit(Peek());
        while (before() && IsWordChar(Peek()))
            Take();
        if (!word)
            return EmitBare();
        return m_bIgnoreCase ? EmitWordIgnoringCase() : EmitWord();
    }
    Take();
    while (before() && !AtEnd() && !IsWordChar(Peek()) && !IsSpace(Peek()))
        Take();
    return EmitBare();
}

std::string GrammarQueryError(const GrammarSource& grammar)
{
    const CompiledGrammar& compiled = Compiled(grammar);
    if (!compiled.highlights.strError.empty())
        return "highlights: " + compiled.highlights.strError;
    if (!compiled.injections.strError.empty())
        return "injections: " + compiled.injections.strError;
    return compiled.highlights.pQuery ? "" : "no highlight query";
}
