#pragma once

#include "engine/Converter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class CParseBudget;
class CPieceChains;
struct GrammarSource;
struct TSNode;
struct TSParser;
struct TSQuery;
struct TSRange;
struct TSQueryCursor;
struct TSTree;

// What bounds the work on a long text is its budget (CParseBudget): a text whose parse exceeds it
// is converted without highlighting, escaped and laid out as ever. Its pieces are parsed on up to
// kMaxPieceThreads threads, each holding one piece's tree at most. Only a text whose offsets do
// not fit the spans' 32 bits is never highlighted.
constexpr size_t kMaxHighlightedSize = UINT32_MAX;
// A syntax tree takes 20 to 35 times its text in memory: a longer text is parsed in pieces of
// about this size.
constexpr size_t kPieceSize = 128 * 1024;
// A text is parsed on one more thread for each this many bytes, up to the machine's cores and
// this many threads.
constexpr size_t kBytesPerPieceThread = 4 * kPieceSize;
constexpr unsigned kMaxPieceThreads = 4;

// Highlights a language through its tree-sitter grammar and highlight query. The captures become
// the six kinds of element; every character is rendered by EmitChar and the driver as for the
// exact scanners. A word outside every decorated range that the language's keyword file holds
// is a keyword too.
class CGrammarConverter : public CConverter
{
public:
    CGrammarConverter(int* pPreformatted, DecorationSet* pDecorations,
                      const GrammarSource& grammar, int caseSensitive);
    ~CGrammarConverter() override;

    const std::string& Convert(std::string_view text) override;
    bool WasHighlighted() const override { return m_bHighlighted; }
    // At most this many threads parse the pieces of a long text, at least one: by default the
    // machine's cores, up to kMaxPieceThreads. The output is the same whatever the number, but
    // for a text near its budget, which a thread's part of the text may fit and the whole not.
    void LimitThreads(unsigned nThreads) { m_nMaxThreads = std::max(nThreads, 1u); }

    // A decorated range of the text: [nStart, nEnd) is of kind slot.
    struct Span
    {
        uint32_t nStart;
        uint32_t nEnd;
        DecorationSet::Slot slot;
    };

    // The decorated ranges of a piece of a text, [nStart, nEnd), sorted and never overlapping.
    struct Piece
    {
        uint32_t nStart;
        uint32_t nEnd;
        bool bHasError; // its tree holds an error
        std::vector<Span> spans;
    };

private:
    std::string_view NextToken();
    // Fills m_spans for the text, sorted and never overlapping; false when the budget ran out
    // first.
    bool FindSpans(std::string_view text);
    // Follows the chains of pieces of text, each on a thread.
    void FollowChains(std::string_view text, CPieceChains& chains);
    // Follows the chain nChain of pieces of text until it joins a later one or reaches the end,
    // under pWhole, the conversion's budget, or on another thread a share of it.
    void FollowChain(std::string_view text, CPieceChains& chains, size_t nChain, CParseBudget* pWhole);
    // The piece of text that starts at start.
    Piece PieceAt(std::string_view text, uint32_t start);
    // The tree of text within the parser's included ranges, or null when the budget ran out.
    TSTree* Parse(TSParser* parser, std::string_view text);
    // Runs query over the node; its matches stop early when the budget runs out.
    void ExecQuery(const TSQuery* query, TSNode node);
    Piece HighlightPiece(std::string_view window, uint32_t offset, size_t limit);
    void DecorateOpenString(std::string_view text);
    void KeepLineBreaksOutside(std::string_view text);
    // Adds the captures of the grammar's queries on the tree to m_candidates; nLayer orders
    // the injected languages' captures after those of the text around them.
    void AddCaptures(const GrammarSource& grammar, TSTree* tree, std::string_view text,
                     uint32_t nLayer, int nDepth);
    void AddInjections(const GrammarSource& grammar, TSTree* tree, std::string_view text,
                       uint32_t nLayer, int nDepth);

    // SQL's quoted names ("[order]", "`order`"), whose words are no keywords.
    void MarkQuotedNames(std::string_view text);
    bool InQuotedName(uint32_t offset);

    // Texts that are no whole file. Has the parser read text with the grammar that fits it;
    // false when the runtime cannot load that grammar.
    bool UseGrammarOf(std::string_view text);
    // The tree of text, or a better one of a repaired copy: takes tree over.
    TSTree* ParseRepaired(TSTree* tree, std::string_view text, std::string& copy);
    TSTree* Repaired(TSTree* tree, std::string& copy);
    bool UseParserOf(const GrammarSource& grammar);
    // An HTML copy's part that is script or style.
    TSTree* ParseBesideEmbedded(TSTree* tree, std::string& copy);
    bool AddEmbeddedPart(const GrammarSource& grammar, std::string_view text, size_t start, size_t end);
    bool AddScriptOrStyle(const GrammarSource& script, const GrammarSource& style, std::string_view text);
    TSTree* ParseAs(const GrammarSource& grammar, std::string_view text, std::string& parsed);
    void AddEmbedded(const GrammarSource& grammar, TSTree* tree, std::string_view text, std::string_view parsed);
    struct Candidate;
    static bool BlankClientLines(std::string& text, std::vector<Candidate>& decorated);
    static bool BlankHashComments(std::string& text, std::vector<Candidate>& decorated);
    static void BlankAs(std::string& text, size_t start, size_t end, int kind, std::vector<Candidate>& decorated);
    // Adds what the highlight query cannot see inside the parse errors under node.
    void AddErrorCaptures(const GrammarSource& grammar, TSNode node, std::string_view text, int nDepth);
    void AddErrorTokens(const GrammarSource& grammar, TSNode error, std::string_view text);
    void AddSqlLiterals(uint32_t start, uint32_t end, std::string_view text, bool bComments = false);
    void AddLiteral(size_t start, size_t end, int slot);
    void AddLiteralsInErrors(const GrammarSource& grammar, TSNode root, std::string_view text);
    void AddSkipped(const GrammarSource& grammar, TSNode error, std::string_view text, int nDepth);
    void AddFragmentCaptures(const GrammarSource& grammar, TSNode root, std::string_view text, std::string_view parsed);
    bool AddCleanBlocks(const GrammarSource& grammar, TSNode root, std::string_view text,
                        const std::vector<TSRange>& blocks, bool bStandAlone);
    static std::string OpeningOf(const GrammarSource& grammar, std::string_view text);
    static std::string OpeningOfNesting(const GrammarSource& grammar, std::string_view text);
    static std::string OpeningOfElements(std::string_view text);
    static std::string OpeningOfBlocks(std::string_view text);
    bool AddInContext(const GrammarSource& grammar, TSNode root, std::string_view text, std::string_view opening);
    void AddMembersInClass(const GrammarSource& grammar, std::string_view text, std::string_view parsed, bool bInContext);
    void MoveBack(size_t first, size_t opening, size_t start = 0);
    bool AddStatementInContext(const GrammarSource& grammar, std::string_view text, std::string_view parsed,
                               size_t end);
    TSTree* ParseRange(const TSRange& range, std::string_view text);
    void AddTree(const GrammarSource* grammar, TSTree* tree, std::string_view text, int nDepth);

    // A capture before the sweep that keeps the first one of each node and none inside a
    // decorated range.
    struct Candidate
    {
        uint32_t nStart;
        uint32_t nEnd;
        uint32_t nOrder; // layer, then pattern
        int nSlot;       // -1: plain
    };

    const GrammarSource& m_grammar;
    const GrammarSource* m_pActive; // the grammar of the text being converted
    bool m_bIgnoreCase;
    bool m_bHighlighted = true;
    unsigned m_nMaxThreads;
    TSParser* m_pParser;
    TSQueryCursor* m_pQueryCursor;
    CParseBudget* m_pBudget = nullptr; // while a text is converted
    std::vector<Candidate> m_candidates;
    std::vector<Span> m_spans;
    size_t m_nNextSpan = 0;
    // SQL's quoted names, sorted: their words are no keywords.
    struct Name
    {
        uint32_t nStart;
        uint32_t nEnd;
    };
    std::vector<Name> m_names;
    size_t m_nNextName = 0;
    const char* m_pText = nullptr;
};

// Why the grammar's queries do not compile, or empty when they do.
std::string GrammarQueryError(const GrammarSource& grammar);
