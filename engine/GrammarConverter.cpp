#include "engine/GrammarConverter.h"

#include "engine/GrammarCaptures.h"
#include "engine/ParseBudget.h"
#include "grammars/Grammars.h"

#include <tree_sitter/api.h>

#include <regex.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace
{
// An injected language may inject another (PHP's text is HTML, whose scripts are JavaScript),
// but no deeper.
constexpr int kMaxInjectionDepth = 3;
// Bounds the matches a query cursor keeps in progress at once, and so its time and memory on a
// pathological tree; real code stays far below.
constexpr uint32_t kMatchLimit = 4096;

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
    bool bInjectsItself = false;     // #set! injection.self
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
    CompiledQuery errors;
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
        if (count == 2 && steps[1].type == TSQueryPredicateStepTypeString &&
            StringOf(query, steps[1].value_id) == "injection.self")
            pattern.bInjectsItself = true;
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
    CParseBudget::InstallCountingAllocator();
    static std::mutex mutex;
    static std::map<const GrammarSource*, std::unique_ptr<CompiledGrammar>> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<CompiledGrammar>& compiled = cache[&grammar];
    if (!compiled)
    {
        compiled = std::make_unique<CompiledGrammar>();
        Compile(grammar.pfnLanguage(), DecoratingPatterns(grammar.pszHighlights), compiled->highlights);
        Compile(grammar.pfnLanguage(), grammar.pszInjections, compiled->injections);
        Compile(grammar.pfnLanguage(), grammar.pszErrors, compiled->errors);
    }
    return *compiled;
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

// The text as the grammars read it. A lone CR is a line break as much as LF and CR LF are, but
// the grammars know only these two: a lone CR is given as LF, in a copy when there is one, so
// that every offset stays the same.
std::string_view WithLfLineBreaks(std::string_view text, std::string& copy)
{
    const auto loneCr = [text](size_t from) {
        for (size_t cr = text.find('\r', from); cr != std::string_view::npos; cr = text.find('\r', cr + 1))
            if (cr + 1 == text.size() || text[cr + 1] != '\n')
                return cr;
        return std::string_view::npos;
    };
    size_t cr = loneCr(0);
    if (cr == std::string_view::npos)
        return text;
    copy.assign(text);
    for (; cr != std::string_view::npos; cr = loneCr(cr + 1))
        copy[cr] = '\n';
    return copy;
}

// The counting allocator is in place before the runtime first allocates.
TSParser* NewParser()
{
    CParseBudget::InstallCountingAllocator();
    return ts_parser_new();
}

// The runtime's reader of the text a std::string_view at payload holds: all of it from byte on.
const char* ReadText(void* payload, uint32_t byte, TSPoint, uint32_t* bytesRead)
{
    const std::string_view text = *static_cast<const std::string_view*>(payload);
    const size_t start = std::min<size_t>(byte, text.size());
    *bytesRead = static_cast<uint32_t>(text.size() - start);
    return text.data() + start;
}

// The runtime's progress callbacks: true stops the parse or the query.
bool ParseExceeds(TSParseState* state)
{
    return static_cast<CParseBudget*>(state->payload)->Exceeded();
}

bool QueryExceeds(TSQueryCursorState* state)
{
    return static_cast<CParseBudget*>(state->payload)->Exceeded();
}
} // namespace

CGrammarConverter::CGrammarConverter(int* pPreformatted, DecorationSet* pDecorations,
                                     const GrammarSource& grammar, int caseSensitive)
    : CConverter(pPreformatted, pDecorations), m_grammar(grammar), m_pActive(&grammar),
      m_bIgnoreCase(caseSensitive == 0),
      m_nMaxThreads(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxPieceThreads)),
      m_pParser(NewParser()), m_pQueryCursor(ts_query_cursor_new())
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
    text = ReadPart(text);
    m_pText = text.data();
    m_spans.clear();
    m_nNextSpan = 0;
    m_bHighlighted = text.size() <= kMaxHighlightedSize;
    if (m_bHighlighted && UseGrammarOf(text))
    {
        CParseBudget budget(text.size());
        m_pBudget = &budget;
        std::string copy;
        m_bHighlighted = FindSpans(WithLfLineBreaks(text, copy));
        m_pBudget = nullptr;
        if (!m_bHighlighted)
            m_spans.clear();
    }
    MarkQuotedNames(text);
    std::vector<Candidate>().swap(m_candidates);
    return Drive(text, &CGrammarConverter::NextToken);
}

// The chains of pieces that threads follow from starts spread over a long text. Where a piece
// ends depends on its start alone, and the next starts there: the pieces from the text's start
// are one chain. A thread that starts amid the text soon reaches a piece start of that chain, and
// follows it exactly from there; the thread before it stops at the first start that a later
// chain has reached, and the text's pieces go on with that chain's.
class CPieceChains
{
public:
    CPieceChains(size_t nTextLength, size_t nChains)
        : m_nTextLength(static_cast<uint32_t>(nTextLength)), m_chains(nChains)
    {
        for (size_t i = 0; i < nChains; ++i)
            m_chains[i].starts.push_back(static_cast<uint32_t>(nTextLength * i / nChains));
    }

    size_t Count() const { return m_chains.size(); }

    // Where the chain is to go on: its next start, or the text's end when it is done.
    uint32_t Next(size_t nChain)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Chain& chain = m_chains[nChain];
        if (m_bStopped || chain.bDone || Joins(lock, nChain) || m_bStopped)
            return m_nTextLength;
        return chain.starts.back();
    }

    // Adds the piece that starts at its chain's last start; the next starts where it ends.
    void Add(size_t nChain, CGrammarConverter::Piece piece)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            Chain& chain = m_chains[nChain];
            chain.starts.push_back(piece.nEnd);
            chain.bDone = piece.nEnd >= m_nTextLength;
            chain.pieces.push_back(std::move(piece));
        }
        m_changed.notify_all();
    }

    // Ends every chain: the budget ran out, or a thread failed.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopped = true;
        }
        m_changed.notify_all();
    }

    // Hands take the pieces of the text in order, from the chain at its start on; false when
    // stopped.
    template <class Take> bool Collect(Take take)
    {
        if (m_bStopped)
            return false;
        uint32_t from = 0;
        for (size_t i = 0; i < m_chains.size(); i = m_chains[i].nJoined)
        {
            for (CGrammarConverter::Piece& piece : m_chains[i].pieces)
                if (piece.nStart >= from)
                    take(piece);
            from = m_chains[i].starts.back();
        }
        return true;
    }

private:
    struct Chain
    {
        std::vector<uint32_t> starts; // of its pieces, then of the next
        std::vector<CGrammarConverter::Piece> pieces;
        size_t nJoined = SIZE_MAX; // the later chain it goes on with
        bool bDone = false;
    };

    // Whether a later chain has reached the chain's next start, which it then joins. Waits while
    // the next later chain has not come as far yet.
    bool Joins(std::unique_lock<std::mutex>& lock, size_t nChain)
    {
        Chain& chain = m_chains[nChain];
        const uint32_t start = chain.starts.back();
        for (size_t later = nChain + 1; later < m_chains.size() && !m_bStopped;)
        {
            const std::vector<uint32_t>& starts = m_chains[later].starts;
            if (std::binary_search(starts.begin(), starts.end(), start))
            {
                chain.nJoined = later;
                chain.bDone = true;
                m_changed.notify_all();
                break;
            }
            if (start < starts.back())
                break; // it went past the start elsewhere
            if (m_chains[later].bDone)
                ++later; // it ended before the start
            else
                m_changed.wait(lock);
        }
        return chain.bDone;
    }

    const uint32_t m_nTextLength;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Chain> m_chains;
    bool m_bStopped = false;
};

// A long text is parsed in pieces, so that a syntax tree of one piece at most is in memory on a
// thread at a time. A piece ends where a node of its tree ends (PieceAt); the tree is of a little
// more text than the piece, so that the parser has seen what follows. Pieces that touch give
// ranges of one kind that touch, and these are one.
bool CGrammarConverter::FindSpans(std::string_view text)
{
    CPieceChains chains(text.size(), std::clamp<size_t>(text.size() / kBytesPerPieceThread, 1, m_nMaxThreads));
    FollowChains(text, chains);
    bool hasError = false;
    const bool collected = chains.Collect([this, &hasError](Piece& piece) {
        for (const Span& span : piece.spans)
            if (!m_spans.empty() && m_spans.back().nEnd == span.nStart && m_spans.back().slot == span.slot)
                m_spans.back().nEnd = span.nEnd;
            else
                m_spans.push_back(span);
        std::vector<Span>().swap(piece.spans);
        hasError = piece.bHasError;
    });
    if (!collected)
        return false;
    if (hasError)
        DecorateOpenString(text);
    KeepLineBreaksOutside(text);
    return true;
}

// The first chain on this thread, each other on one of its own with a helper converter; what a
// thread throws is thrown here once all have ended.
void CGrammarConverter::FollowChains(std::string_view text, CPieceChains& chains)
{
    std::vector<std::unique_ptr<CGrammarConverter>> helpers;
    std::vector<std::thread> running;
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto fail = [&] {
        const std::lock_guard<std::mutex> lock(failureMutex);
        failure = std::current_exception();
        chains.Stop();
    };
    try
    {
        for (size_t i = 1; i < chains.Count(); ++i)
        {
            // A helper only finds spans: it renders nothing, and needs no settings.
            helpers.push_back(std::make_unique<CGrammarConverter>(nullptr, nullptr, *m_pActive, !m_bIgnoreCase));
            running.emplace_back([&, helper = helpers.back().get(), i] {
                try
                {
                    helper->FollowChain(text, chains, i, m_pBudget);
                }
                catch (...)
                {
                    fail();
                }
            });
        }
        FollowChain(text, chains, 0, m_pBudget);
    }
    catch (...)
    {
        fail();
    }
    for (std::thread& thread : running)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

void CGrammarConverter::FollowChain(std::string_view text, CPieceChains& chains, size_t nChain, CParseBudget* pWhole)
{
    std::optional<CParseBudget> budget;
    if (pWhole != m_pBudget)
        m_pBudget = &budget.emplace(pWhole);
    for (uint32_t start = chains.Next(nChain); start < text.size(); start = chains.Next(nChain))
    {
        Piece piece = PieceAt(text, start);
        if (m_pBudget->Exceeded())
        {
            chains.Stop();
            break;
        }
        chains.Add(nChain, std::move(piece));
    }
    if (budget)
        m_pBudget = nullptr;
}

// A piece ends near the first multiple of kPieceSize at least half a piece past its start: so
// the pieces of chains that start apart end at the same place, and their chains join.
CGrammarConverter::Piece CGrammarConverter::PieceAt(std::string_view text, uint32_t start)
{
    const size_t mark = ((start + kPieceSize / 2) / kPieceSize + 1) * kPieceSize;
    const std::string_view rest = text.substr(start);
    const size_t limit = mark - start;
    const bool last = rest.size() <= limit + kPieceSize / 4;
    return HighlightPiece(last ? rest : rest.substr(0, limit + kPieceSize / 4), start, last ? rest.size() : limit);
}

// A grammar that ends a line at LF may end a range after the CR of a CR LF; the line break is
// one and stays outside, as in a text of LFs.
void CGrammarConverter::KeepLineBreaksOutside(std::string_view text)
{
    for (Span& span : m_spans)
        if (span.nEnd < text.size() && text[span.nEnd - 1] == '\r' && text[span.nEnd] == '\n')
            --span.nEnd;
    std::erase_if(m_spans, [](const Span& span) { return span.nStart == span.nEnd; });
}

TSTree* CGrammarConverter::Parse(TSParser* parser, std::string_view text)
{
    const TSInput input{&text, ReadText, TSInputEncodingUTF8, nullptr};
    TSTree* tree = ts_parser_parse_with_options(parser, nullptr, input, {m_pBudget, ParseExceeds});
    if (!tree)
        ts_parser_reset(parser); // else the next parse would resume this one
    return tree;
}

void CGrammarConverter::ExecQuery(const TSQuery* query, TSNode node)
{
    // The cursor keeps the options' address until the next exec.
    static thread_local TSQueryCursorOptions options;
    options = {m_pBudget, QueryExceeds};
    ts_query_cursor_exec_with_options(m_pQueryCursor, query, node, &options);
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

// The piece of the text at offset that window begins with: it ends where a node ends, the
// outermost that ends in the half piece up to limit, all of the window when limit is its end.
CGrammarConverter::Piece CGrammarConverter::HighlightPiece(std::string_view window, uint32_t offset, size_t limit)
{
    Piece piece{offset, static_cast<uint32_t>(offset + window.size()), false, {}};
    TSTree* tree = Parse(m_pParser, window);
    if (!tree)
        return piece;
    m_candidates.clear();
    std::string parsed;
    tree = ParseRepaired(tree, window, parsed);
    const TSNode root = ts_tree_root_node(tree);
    piece.bHasError = ts_node_has_error(root);
    size_t cut = window.size();
    if (limit < window.size())
    {
        cut = PieceBoundary(root, static_cast<uint32_t>(limit - kPieceSize / 2), static_cast<uint32_t>(limit));
        if (cut == 0)
        {
            const size_t lineEnd = window.find('\n', limit);
            cut = lineEnd == std::string_view::npos ? window.size() : lineEnd + 1;
        }
    }
    try
    {
        AddCaptures(*m_pActive, tree, window, 0, 0);
        if (piece.bHasError && window.size() <= kMaxRepairedSize)
            AddFragmentCaptures(*m_pActive, ts_tree_root_node(tree), window, parsed);
        else if (piece.bHasError)
            AddLiteralsInErrors(*m_pActive, ts_tree_root_node(tree), window);
    }
    catch (...)
    {
        ts_tree_delete(tree);
        throw;
    }
    ts_tree_delete(tree);

    // Outer nodes before inner ones, and for one node the earliest pattern first, of its
    // captures the decorating one ("@comment @spell"). The first capture of a node decides its
    // kind, plain or not; nothing inside a decorated node is decorated again.
    std::sort(m_candidates.begin(), m_candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.nStart != b.nStart)
            return a.nStart < b.nStart;
        if (a.nEnd != b.nEnd)
            return a.nEnd > b.nEnd;
        if (a.nOrder != b.nOrder)
            return a.nOrder < b.nOrder;
        return a.nSlot > b.nSlot;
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
        std::vector<Span>& spans = piece.spans;
        if (!spans.empty() && spans.back().nEnd == start && spans.back().slot == slot)
            spans.back().nEnd = offset + candidate.nEnd;
        else
            spans.push_back({start, offset + candidate.nEnd, slot});
        decoratedEnd = candidate.nEnd;
    }
    m_candidates.clear();
    piece.nEnd = static_cast<uint32_t>(offset + cut);
    return piece;
}

namespace
{
// Whether the apostrophe at i may open a string left open at the end of a copy: not in a word
// ("it's", "KDE's"), and not in Rust, whose apostrophe starts a lifetime ("&'static") or a
// character, never open past its line.
bool ApostropheMayOpen(const GrammarSource& grammar, std::string_view text, size_t i)
{
    if (std::string_view(grammar.pszName) == "rust")
        return false;
    return !(i > 0 && IsWordChar(text[i - 1]) && i + 1 < text.size() && IsWordChar(text[i + 1]));
}
} // namespace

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
        if (escaped(i) || (quote == '\'' && !ApostropheMayOpen(*m_pActive, text, i)))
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
        i = closing; // its closing quote opens nothing
    }
}

void CGrammarConverter::AddCaptures(const GrammarSource& grammar, TSTree* tree, std::string_view text,
                                    uint32_t nLayer, int nDepth)
{
    const CompiledGrammar& compiled = Compiled(grammar);
    const CompiledQuery& query = compiled.highlights;
    if (query.pQuery)
    {
        ExecQuery(query.pQuery, ts_tree_root_node(tree));
        TSQueryMatch match;
        while (NextMatch(m_pQueryCursor, query, text, match))
        {
            for (uint16_t i = 0; i < match.capture_count; ++i)
            {
                const TSNode node = match.captures[i].node;
                m_candidates.push_back({ts_node_start_byte(node), ts_node_end_byte(node),
                                        nLayer << kGrammarLayerShift | match.pattern_index,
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
    ExecQuery(query.pQuery, ts_tree_root_node(tree));
    TSQueryMatch match;
    while (NextMatch(m_pQueryCursor, query, text, match))
    {
        const Pattern& pattern = query.patterns[match.pattern_index];
        std::string_view language = pattern.strInjectedLanguage;
        for (uint16_t i = 0; i < match.capture_count; ++i)
            if (static_cast<int>(match.captures[i].index) == query.nLanguageCapture)
                language = TextOf(match.captures[i].node, text);
        // A language injects itself only where a pattern of ours asks for it (C's macro
        // values), not in every macro of Rust, say: that would cost a parse for each.
        const GrammarSource* injected = pattern.bInjectsItself ? &grammar
                                        : language.empty()     ? nullptr
                                                               : FindGrammar(language);
        if (!injected || (injected == &grammar && !pattern.bInjectsItself))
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
    TSParser* parser = NewParser();
    for (const Injection& injection : injections)
    {
        TSTree* injectedTree = nullptr;
        if (ts_parser_set_language(parser, injection.pGrammar->pfnLanguage()) &&
            ts_parser_set_included_ranges(parser, &injection.range, 1))
            injectedTree = Parse(parser, text);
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
        const bool word = !IsDigit(Peek()) && !InQuotedName(offset);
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
    if (!compiled.errors.strError.empty())
        return "errors: " + compiled.errors.strError;
    return compiled.highlights.pQuery ? "" : "no highlight query";
}

// The tokens inside a parse error that the grammar's lexer recognised: its comments, strings,
// numbers, as the errors query names them. A string's piece that runs past its line is the
// lexer's guess after the error, not a string of the text.
void CGrammarConverter::AddErrorTokens(const GrammarSource& grammar, TSNode error, std::string_view text)
{
    const CompiledQuery& query = Compiled(grammar).errors;
    if (!query.pQuery)
        return;
    ExecQuery(query.pQuery, error);
    TSQueryMatch match;
    while (NextMatch(m_pQueryCursor, query, text, match))
        for (uint16_t i = 0; i < match.capture_count; ++i)
        {
            const TSNode node = match.captures[i].node;
            const int slot = query.slots[match.captures[i].index];
            if (slot == DecorationSet::String && TextOf(node, text).find('\n') != std::string_view::npos)
                continue;
            m_candidates.push_back({ts_node_start_byte(node), ts_node_end_byte(node),
                                    kGrammarErrorLayer << kGrammarLayerShift | match.pattern_index, slot});
        }
}

