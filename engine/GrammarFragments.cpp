// Texts that are no whole file: a copy cut out of the middle of one. What the grammar's parse of
// such a copy misses is found by parsing it again, repaired or in a context, and by what the
// lexer recognised inside the parse errors.

#include "engine/GrammarConverter.h"

#include "engine/GrammarCaptures.h"
#include "engine/ParseBudget.h"
#include "grammars/Grammars.h"

#include <tree_sitter/api.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A parse error's skipped text is parsed again on its own, and the errors in that parse too, so
// deep at most.
constexpr int kMaxErrorDepth = 3;
// An HTML copy without markup is script or style where its parse as one leaves at most so many
// bytes unexplained: the closers missing where it was cut inside a few blocks. More took prose
// for script.
constexpr uint64_t kMaxEmbeddedErrors = 4;
// The blocks a synthetic opening opens inside the one it lacks, for the closers before the
// closer it is for, at most.
constexpr size_t kMaxInnerBlocks = 4;
// SQL's literals found from the characters inside an error come after the captures, and are
// dropped, unlike an SQL client's lines, where a parse of their own takes a block's place.
constexpr uint32_t kLiteralLayer = kGrammarErrorLayer - 1;

// PHP's code without its opening tag "<?php" is read by the grammar of PHP alone.
const GrammarSource& GrammarOfText(const GrammarSource& grammar, std::string_view text)
{
    if (std::string_view(grammar.pszName) == "php" && text.find("<?") == std::string_view::npos)
        if (const GrammarSource* bare = FindGrammar("php_only"))
            return *bare;
    return grammar;
}

// Whether a parse error's text between its children holds more than white space.
bool HoldsText(std::string_view text, uint32_t start, uint32_t end)
{
    for (uint32_t i = start; i < end; ++i)
        if (!IsSpace(text[i]))
            return true;
    return false;
}

// Visits the nodes of root's tree in the order of the text, going down into a node only where
// enter, asked of it first, holds: without recursion, as a deep tree would overflow the stack.
template <class Enter>
void Walk(TSNode root, Enter enter)
{
    TSTreeCursor cursor = ts_tree_cursor_new(root);
    try
    {
        bool down = true;
        for (;;)
        {
            if (down && enter(ts_tree_cursor_current_node(&cursor)) && ts_tree_cursor_goto_first_child(&cursor))
                continue;
            down = ts_tree_cursor_goto_next_sibling(&cursor);
            if (!down && !ts_tree_cursor_goto_parent(&cursor))
                break;
        }
    }
    catch (...)
    {
        ts_tree_cursor_delete(&cursor);
        throw;
    }
    ts_tree_cursor_delete(&cursor);
}

// The bytes of a tree that its errors leave unexplained: of each parse error, those outside its
// children that parsed cleanly, and one for each token missing.
uint64_t ErrorSize(TSNode root)
{
    uint64_t size = 0;
    Walk(root, [&size](TSNode current) {
        if (ts_node_is_missing(current))
            ++size;
        else if (ts_node_is_error(current))
        {
            size += ts_node_end_byte(current) - ts_node_start_byte(current);
            // A cursor walks the children in linear time; ts_node_child's index is linear in itself.
            TSTreeCursor children = ts_tree_cursor_new(current);
            for (bool more = ts_tree_cursor_goto_first_child(&children); more;
                 more = ts_tree_cursor_goto_next_sibling(&children))
            {
                const TSNode child = ts_tree_cursor_current_node(&children);
                if (ts_node_child_count(child) > 0 && !ts_node_has_error(child))
                    size -= ts_node_end_byte(child) - ts_node_start_byte(child);
            }
            ts_tree_cursor_delete(&children);
        }
        return ts_node_has_error(current) && !ts_node_is_missing(current);
    });
    return size;
}

// The bytes of text that the tree of root leaves out altogether, not white space: what follows
// the root's last child when the parser gave up before the end ("else -> {" opening a copy of
// Kotlin), or lies between its children.
uint64_t DroppedSize(TSNode root, std::string_view text)
{
    uint64_t size = 0;
    uint32_t start = ts_node_start_byte(root);
    const auto add = [&](uint32_t end) {
        for (uint32_t i = start; i < end && i < text.size(); ++i)
            size += !IsSpace(text[i]);
    };
    TSTreeCursor children = ts_tree_cursor_new(root);
    for (bool more = ts_tree_cursor_goto_first_child(&children); more; more = ts_tree_cursor_goto_next_sibling(&children))
    {
        const TSNode child = ts_tree_cursor_current_node(&children);
        add(ts_node_start_byte(child));
        start = std::max(start, ts_node_end_byte(child));
    }
    ts_tree_cursor_delete(&children);
    add(ts_node_end_byte(root));
    return size;
}

// What a tree of text leaves unexplained: its errors' bytes and those it left out.
uint64_t UnexplainedSize(TSTree* tree, std::string_view text)
{
    const TSNode root = ts_tree_root_node(tree);
    return ErrorSize(root) + DroppedSize(root, text);
}

// Whether a parse error or a missing token of the tree of root meets [start, end).
bool HasErrorIn(TSNode root, uint32_t start, uint32_t end)
{
    bool found = false;
    Walk(root, [&found, start, end](TSNode current) {
        const bool meets = !found && ts_node_end_byte(current) > start && ts_node_start_byte(current) < end;
        found = found || (meets && (ts_node_is_error(current) || ts_node_is_missing(current)));
        return meets && !found && ts_node_has_error(current);
    });
    return found;
}

// The end of the comment or string at i, or i when none starts there: as far as a look at the
// characters can tell, for the C family's comments and strings of one line in any quote.
size_t SkipCommentOrString(std::string_view text, size_t i)
{
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '/' && next == '/')
        return std::min(text.find('\n', i), text.size());
    if (c == '/' && next == '*')
    {
        const size_t end = text.find("*/", i + 2);
        return end == std::string_view::npos ? text.size() : end + 2;
    }
    if (c != '"' && c != '\'' && c != '`')
        return i;
    for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
        if (text[i] == '\\')
            ++i;
    return std::min(i + 1, text.size());
}

// Whether the line of text from start holds nothing but closers and separators ("  });"); its
// end is put in lineEnd.
bool OnlyClosersOnLine(std::string_view text, size_t start, size_t& lineEnd)
{
    lineEnd = std::min(text.find('\n', start), text.size());
    return text.substr(start, lineEnd - start).find_first_not_of(" \t\r})];,") == std::string_view::npos;
}

// Turns the closing brackets that open nothing into spaces, those before the first opening one
// and those on a line of closers alone: a copy cut from inside a block ends its block, and
// those around it, with closers. False when there are none. Linear in the text: each line is
// looked at once, and each opening bracket is put on and taken off its stack once.
bool BlankLeadingClosers(std::string& text)
{
    constexpr std::string_view kOpeners = "{([";
    constexpr std::string_view kClosers = "})]";
    bool blanked = false;
    bool opened = false;
    // The places of the brackets still open, in order, and of each kind.
    size_t nOpen = 0;
    std::array<std::vector<size_t>, 3> openOfKind;
    size_t lineEnd = 0;
    bool onlyClosers = false;
    for (size_t i = 0; i < text.size();)
    {
        if (i >= lineEnd)
            onlyClosers = OnlyClosersOnLine(text, i == 0 || text[i - 1] == '\n' ? i : text.rfind('\n', i) + 1, lineEnd);
        const size_t next = SkipCommentOrString(text, i);
        if (next != i)
        {
            i = next;
            continue;
        }
        const size_t opener = kOpeners.find(text[i]);
        const size_t closer = kClosers.find(text[i]);
        if (opener != std::string_view::npos)
        {
            openOfKind[opener].push_back(nOpen++);
            opened = true;
        }
        else if (closer != std::string_view::npos && !openOfKind[closer].empty())
        {
            // Closes the last of its kind, and every bracket opened after it.
            nOpen = openOfKind[closer].back();
            for (std::vector<size_t>& places : openOfKind)
                while (!places.empty() && places.back() >= nOpen)
                    places.pop_back();
        }
        else if (closer != std::string_view::npos && (!opened || onlyClosers))
        {
            text[i] = ' ';
            blanked = true;
        }
        ++i;
    }
    return blanked;
}


// Whether line is an entry of Kotlin's "when": a condition, "->", what it gives.
bool IsWhenEntry(std::string_view line)
{
    const size_t arrow = line.find(" -> ");
    return arrow != std::string_view::npos && line.substr(0, arrow).find_first_of("{}()\"") == std::string_view::npos &&
           line.find_first_not_of(" \t") < arrow;
}

// Whether line is an entry of an enum class: a capitalised name, its arguments perhaps, and
// "," or ";" ("VIDEO2160P(\"2160p\"),").
bool IsEnumEntry(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    const size_t last = line.find_last_not_of(" \t\r");
    if (first == std::string_view::npos || !(line[first] >= 'A' && line[first] <= 'Z') ||
        (line[last] != ',' && line[last] != ';'))
        return false;
    size_t end = first;
    while (end < last && IsWordChar(line[end]))
        ++end;
    return end == last || line[end] == '(';
}

// Whether line is an item of a list of arguments or parameters: it ends with ",", and opens
// and closes nothing ("    value.getDouble(\"minISO\"),", "  private val name: String,").
bool IsListItem(std::string_view line)
{
    const size_t last = line.find_last_not_of(" \t\r");
    return last != std::string_view::npos && line[last] == ',' && line.find_first_of("{}[]") == std::string_view::npos &&
           std::count(line.begin(), line.end(), '(') == std::count(line.begin(), line.end(), ')');
}

// Whether line, its indentation aside, starts with one of starts.
bool StartsWithAny(std::string_view line, std::initializer_list<std::string_view> starts)
{
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    return std::any_of(starts.begin(), starts.end(), [line](std::string_view start) { return line.starts_with(start); });
}

// Whether line declares a parameter of a primary constructor: "val" or "var", or a modifier,
// before its name.
bool IsPropertyParameter(std::string_view line)
{
    return StartsWithAny(line, {"val ", "var ", "private ", "protected ", "internal ", "public ", "override "});
}

// Whether line goes on with an expression of the line before: it starts with an operator
// ("?: throw e", ".build()").
bool ContinuesExpression(std::string_view line)
{
    return StartsWithAny(line, {"?:", "?.", ".", "&&", "||", "+ ", "- ", "* ", "/ "});
}

// Whether line ends the head of a Kotlin class after its parameters: ") : Record {".
bool EndsClassHead(std::string_view line)
{
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    const size_t next = line.find_first_not_of(" \t", 1);
    return line.starts_with(')') && next != std::string_view::npos && line[next] == ':';
}

// Whether line ends or starts an item of bash's "case": ";;", or a pattern and ")".
bool IsCaseItem(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    return line.starts_with(";;") ||
           (line.size() > 1 && line.ends_with(')') && line.find_first_of("( \t$\"'") == std::string_view::npos);
}

// The place of the first closer of text that opens nothing, outside the comments and strings
// that skip passes over, or npos.
size_t FirstUnmatched(std::string_view text, char opener, char closer, size_t (*skip)(std::string_view, size_t))
{
    size_t depth = 0;
    for (size_t i = 0; i < text.size();)
    {
        const size_t next = skip(text, i);
        if (next != i)
        {
            i = next;
            continue;
        }
        if (text[i] == opener)
            ++depth;
        else if (text[i] == closer && depth == 0)
            return i;
        else if (text[i] == closer)
            --depth;
        ++i;
    }
    return std::string_view::npos;
}

// Whether line is the head of a Kotlin class that ends before its primary constructor: "class",
// its name and type parameters, nothing more ("public class Client").
bool IsBareClassHead(std::string_view line)
{
    const size_t at = line.find("class ");
    const size_t last = line.find_last_not_of(" \t\r");
    return at != std::string_view::npos && (at == 0 || line[at - 1] == ' ') && last > at + 5 &&
           (IsWordChar(line[last]) || line[last] == '>') &&
           line.find_first_of("({:=\"/", at) == std::string_view::npos;
}

// Turns into a space the line break between a class's head and the annotation of its primary
// constructor on the next line ("class Client\n@JvmOverloads\nconstructor("), which the grammar
// reads only on one line. False when there is none.
bool JoinConstructorAnnotations(std::string& text)
{
    bool joined = false;
    for (size_t line = 0, end; line < text.size(); line = end + 1)
    {
        end = std::min(text.find('\n', line), text.size());
        const size_t next = text.find_first_not_of(" \t", end + 1);
        if (next != std::string::npos && text[next] == '@' && IsBareClassHead(std::string_view(text).substr(line, end - line)))
        {
            text[end] = ' ';
            if (end > line && text[end - 1] == '\r')
                text[end - 1] = ' ';
            joined = true;
        }
    }
    return joined;
}

// Whether line starts a member of a Kotlin class: a declaration, a modifier or an annotation.
bool StartsMember(std::string_view line)
{
    return StartsWithAny(line, {"override ", "fun ", "val ", "var ", "private ", "public ", "internal ", "protected ",
                                "companion ", "init ", "init{", "constructor", "open ", "abstract ", "suspend ",
                                "lateinit ", "@"});
}

// Where the members of a class begin in a copy of Kotlin that starts inside one of them or
// among them: the line after the first line of closers that close nothing, when a member starts
// the next line with text, or, where byWords holds, a line outside every block the copy opens
// that only a member starts ("companion object", "override fun"); npos when there is none.
size_t MembersStart(std::string_view text, bool byWords)
{
    long depth = 0;
    size_t lineEnd = 0;
    bool onlyClosers = false;
    bool closedNothing = false;
    for (size_t i = 0; i < text.size();)
    {
        if (i >= lineEnd)
        {
            if (onlyClosers && closedNothing)
            {
                const size_t next = text.find_first_not_of(" \t\r\n", i);
                if (next != std::string_view::npos)
                {
                    const size_t nextStart = text.rfind('\n', next) + 1;
                    if (StartsMember(text.substr(nextStart, std::min(text.find('\n', next), text.size()) - nextStart)))
                        return i;
                }
            }
            onlyClosers = OnlyClosersOnLine(text, i, lineEnd);
            closedNothing = false;
            if (byWords && depth <= 0 && StartsWithAny(text.substr(i, lineEnd - i), {"companion ", "override "}))
                return i;
        }
        const size_t next = SkipCommentOrString(text, i);
        if (next != i)
        {
            i = next;
            continue;
        }
        if (text[i] == '{' || text[i] == '(' || text[i] == '[')
            ++depth;
        else if (text[i] == '}' || text[i] == ')' || text[i] == ']')
            closedNothing = --depth < 0 || closedNothing;
        ++i;
    }
    return std::string_view::npos;
}

// Turns [start, end) of text into spaces but for its line breaks, so that the lines stay.
void Blank(std::string& text, size_t start, size_t end)
{
    for (size_t i = start; i < end; ++i)
        if (text[i] != '\n' && text[i] != '\r')
            text[i] = ' ';
}

// The end of SQL's comment or string at i ("-- ...", "/* ... */", '...' with '' inside,
// PostgreSQL's E'...' with backslashes too), or i when none starts there.
size_t SkipSqlCommentOrString(std::string_view text, size_t i)
{
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '-' && next == '-')
        return std::min(text.find('\n', i), text.size());
    if (text[i] == '/' && next == '*')
    {
        const size_t end = text.find("*/", i + 2);
        return end == std::string_view::npos ? text.size() : end + 2;
    }
    if ((text[i] == 'E' || text[i] == 'e') && next == '\'' && (i == 0 || !IsWordChar(text[i - 1])))
    {
        for (size_t at = i + 2; at < text.size(); ++at)
            if (text[at] == '\\' || (text[at] == '\'' && at + 1 < text.size() && text[at + 1] == '\''))
                ++at;
            else if (text[at] == '\'')
                return at + 1;
        return text.size();
    }
    if (text[i] != '\'')
        return i;
    const size_t end = text.find('\'', i + 1);
    return end == std::string_view::npos ? text.size() : end + 1;
}

// The first dollar quote of text ("$$", "$body$", not "$1") outside comments and strings, as
// [start, end], or start npos.
std::pair<size_t, size_t> FirstDollarQuote(std::string_view text)
{
    for (size_t start = 0; start < text.size();)
    {
        const size_t next = SkipSqlCommentOrString(text, start);
        if (next != start)
        {
            start = next;
            continue;
        }
        size_t end = start + 1;
        if (text[start] == '$' && end < text.size() && !IsDigit(text[end]))
        {
            while (end < text.size() && IsWordChar(text[end]))
                ++end;
            if (end < text.size() && text[end] == '$')
                return {start, end};
        }
        ++start;
    }
    return {std::string_view::npos, 0};
}

// Whether text holds word as a word of its own, in any case ("RETURNS", "returns").
bool HoldsWordIgnoringCase(std::string_view text, std::string_view word)
{
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if ((i == 0 || !IsWordChar(text[i - 1])) &&
            (i + word.size() == text.size() || !IsWordChar(text[i + word.size()])) &&
            std::equal(word.begin(), word.end(), text.begin() + i,
                       [](char a, char b) { return ToLower(a) == ToLower(b); }))
            return true;
    return false;
}

// Whether the dollar quote at i opens a body: it follows "AS" or "DO" ("AS $$", "DO $body$").
bool OpensBody(std::string_view text, size_t i)
{
    const size_t last = text.find_last_not_of(" \t\r\n", i == 0 ? 0 : i - 1);
    if (i == 0 || last == std::string_view::npos || last == 0 || !IsWordChar(text[last]))
        return false;
    const std::string_view word = text.substr(last - 1, 2);
    const bool alone = last < 2 || !IsWordChar(text[last - 2]);
    return alone && (HoldsWordIgnoringCase(word, "as") || HoldsWordIgnoringCase(word, "do"));
}

// The end of the function body a copy starts inside: the first dollar quote ("$$", "$body$")
// when its tag comes an odd number of times, and the rest of its statement ("LANGUAGE plpgsql;")
// become spaces. False when there is none.
bool BlankBodyEnd(std::string& text)
{
    const auto [start, end] = FirstDollarQuote(text);
    if (start == std::string::npos)
        return false;
    const std::string tag = text.substr(start, end + 1 - start);
    size_t count = 0;
    for (size_t at = start; at != std::string::npos; at = text.find(tag, at + tag.size()))
        ++count;
    if (count % 2 == 0 || OpensBody(text, start))
        return false;
    Blank(text, start, std::min(text.find(';', end), text.size() - 1) + 1);
    return true;
}

// The end of T-SQL's bracketed name at i ("[dbo]"), or i when none starts there: a bracket
// after no word, "]" or ")" (those open an array's subscript: "a[1]", "ARRAY[x]"), a word
// that starts with no digit, and a closing bracket.
size_t SkipBracketedName(std::string_view text, size_t i)
{
    if (text[i] != '[' || (i > 0 && (IsWordChar(text[i - 1]) || text[i - 1] == ']' || text[i - 1] == ')')))
        return i;
    if (i + 1 >= text.size() || IsDigit(text[i + 1]))
        return i;
    size_t end = i + 1;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    return end > i + 1 && end < text.size() && text[end] == ']' ? end + 1 : i;
}

// T-SQL's bracketed names, which the grammar does not know, become the quoted names of MySQL
// that it knows ("[dbo].[x]" as "`dbo`.`x`"), never strings, outside comments and strings.
// False when there are none.
bool QuoteBracketedNames(std::string& text)
{
    bool quoted = false;
    for (size_t i = 0; i < text.size();)
    {
        size_t next = SkipSqlCommentOrString(text, i);
        if (next == i && (next = SkipBracketedName(text, i)) != i)
        {
            text[i] = text[next - 1] = '`';
            quoted = true;
        }
        i = std::max(next, i + 1);
    }
    return quoted;
}

// What an SQL statement that starts inside its parentheses lacks, or empty: the opening of a
// function's arguments when a closing parenthesis that opens nothing comes before "RETURNS"
// ("  n int default 0)\nRETURNS int AS ..."), else of a table's columns ("  id int,\n);").
std::string_view SqlOpeningOf(std::string_view statement)
{
    const size_t first = FirstUnmatched(statement, '(', ')', SkipSqlCommentOrString);
    if (first == std::string_view::npos)
        return "";
    return HoldsWordIgnoringCase(statement.substr(first), "returns") ? "CREATE FUNCTION x(" : "CREATE TABLE x (";
}

// The kind of a line of SQL that a client reads, not the server: psql's commands ("\\echo",
// "\\quit"), T-SQL's end of a batch ("GO") and MySQL's comments ("# ..."); -1 for any other.
int KindOfClientLine(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return -1;
    line.remove_prefix(first);
    if (line.starts_with('\\'))
        return DecorationSet::Preprocessor;
    if (line.starts_with('#'))
        return DecorationSet::Comment;
    const size_t last = line.find_last_not_of(" \t\r");
    const std::string_view word = line.substr(0, last + 1);
    if (word.size() == 2 && (word[0] == 'G' || word[0] == 'g') && (word[1] == 'O' || word[1] == 'o'))
        return DecorationSet::Keyword;
    return -1;
}

// Whether text at i starts with word (in lower case), whatever the case of its letters, and no
// word character follows it there.
bool StartsWithWord(std::string_view text, size_t i, std::string_view word)
{
    if (i > text.size() || text.size() - i < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (ToLower(text[i + k]) != word[k])
            return false;
    return i + word.size() == text.size() || !IsWordChar(text[i + word.size()]);
}

// A tag of a script or a style in an HTML text ("<script", "</STYLE"): where it starts (npos when
// there is none), whether it ends its element and whether a style's.
struct EmbeddedTag
{
    size_t at = std::string_view::npos;
    bool bCloses = false;
    bool bStyle = false;
};

EmbeddedTag NextEmbeddedTag(std::string_view text, size_t from)
{
    for (size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1))
    {
        const bool closes = at + 1 < text.size() && text[at + 1] == '/';
        const bool style = StartsWithWord(text, at + 1 + closes, "style");
        if (style || StartsWithWord(text, at + 1 + closes, "script"))
            return {at, closes, style};
    }
    return {};
}

// The last tag of a script or a style in an HTML text, as NextEmbeddedTag tells it.
EmbeddedTag LastEmbeddedTag(std::string_view text)
{
    EmbeddedTag last;
    for (EmbeddedTag tag = NextEmbeddedTag(text, 0); tag.at != std::string_view::npos;
         tag = NextEmbeddedTag(text, tag.at + 1))
        last = tag;
    return last;
}

// Whether an HTML text holds markup: "<" and a letter, "/" or "!" (a tag, a comment, a doctype).
bool HoldsMarkup(std::string_view text)
{
    for (size_t at = text.find('<'); at != std::string_view::npos && at + 1 < text.size(); at = text.find('<', at + 1))
        if (IsLetter(text[at + 1]) || text[at + 1] == '/' || text[at + 1] == '!')
            return true;
    return false;
}

// The end of the markup at i in an XML text that is no element's tag (a comment, a CDATA section,
// a processing instruction, a declaration), or i when there is none.
size_t SkipXmlMarkup(std::string_view text, size_t i)
{
    const std::string_view rest = text.substr(i);
    const std::string_view end = rest.starts_with("<!--")      ? "-->"
                                 : rest.starts_with("<![CDATA[") ? "]]>"
                                 : rest.starts_with("<?")        ? "?>"
                                 : rest.starts_with("<!")        ? ">"
                                                                 : "";
    if (end.empty())
        return i;
    const size_t found = text.find(end, i + 2);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// The end of the tag at i, after its ">" (or the end of the text), quoted values passed over.
size_t TagEnd(std::string_view text, size_t i)
{
    for (char quote = 0; i < text.size(); ++i)
        if (quote)
            quote = text[i] == quote ? 0 : quote;
        else if (text[i] == '"' || text[i] == '\'')
            quote = text[i];
        else if (text[i] == '>')
            return i + 1;
    return text.size();
}

// Whether a keyframe's selector starts at i in a CSS text: "50% {", "from {", "0%, 100% {".
bool IsKeyframeSelector(std::string_view text, size_t i)
{
    if (StartsWithWord(text, i, "from") || StartsWithWord(text, i, "to"))
        i += text[i] == 't' || text[i] == 'T' ? 2 : 4;
    else
    {
        const size_t digits = i;
        while (i < text.size() && (IsDigit(text[i]) || text[i] == '.'))
            ++i;
        if (i == digits || i >= text.size() || text[i++] != '%')
            return false;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i < text.size() && (text[i] == '{' || text[i] == ',');
}

} // namespace

// The blocks of text that each start a line, split before each line but the first for which
// startsBlock (its start, its end), asked of every line in turn, holds; none when there is no
// such line.
template <class StartsBlock>
std::vector<TSRange> BlocksOf(std::string_view text, StartsBlock startsBlock)
{
    std::vector<TSRange> blocks;
    TSPoint point{0, 0};
    uint32_t start = 0;
    uint32_t row = 0;
    for (size_t line = 0; line < text.size(); ++row)
    {
        const size_t end = std::min(text.find('\n', line), text.size());
        if (startsBlock(line, end) && line > start)
        {
            blocks.push_back({point, {row, 0}, start, static_cast<uint32_t>(line)});
            point = {row, 0};
            start = static_cast<uint32_t>(line);
        }
        line = end + 1;
    }
    if (!blocks.empty())
        blocks.push_back({point, {row, 0}, start, static_cast<uint32_t>(text.size())});
    return blocks;
}

// YAML cut from inside a mapping starts indented deeper than lines after it, which the grammar
// cannot read: a block is the lines indented at least as deep as its first one.
std::vector<TSRange> IndentedBlocks(std::string_view text)
{
    size_t depth = std::string_view::npos;
    return BlocksOf(text, [text, &depth](size_t line, size_t end) {
        const size_t indent = text.find_first_not_of(' ', line) - line;
        if (line + indent >= end || text[line + indent] == '#' || text[line + indent] == '\r')
            return false;
        const bool shallower = depth != std::string_view::npos && indent < depth;
        if (shallower || depth == std::string_view::npos)
            depth = indent;
        return shallower;
    });
}

// Whether an SQL block comment is open after line, given whether one was before it.
bool InCommentAfter(std::string_view line, bool inComment)
{
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (inComment && line[i] == '*' && line[i + 1] == '/')
        {
            inComment = false;
            ++i;
        }
        else if (!inComment && line[i] == '-' && line[i + 1] == '-')
            break;
        else if (!inComment && line[i] == '/' && line[i + 1] == '*')
        {
            inComment = true;
            ++i;
        }
    return inComment;
}

// An SQL script holds statements the grammar does not know ("ALTER EXTENSION ... ADD TYPE"):
// a block is a statement, ending with the line that ends with ";" outside a block comment, or
// with T-SQL's end of a batch ("GO"). The blocks are of parsed, a copy of text with the
// client's lines blanked.
std::vector<TSRange> Statements(std::string_view text, std::string_view parsed)
{
    bool ended = false;
    bool inComment = false;
    return BlocksOf(parsed, [text, parsed, &ended, &inComment](size_t line, size_t end) {
        const bool starts = ended;
        inComment = InCommentAfter(parsed.substr(line, end - line), inComment);
        const size_t last = parsed.find_last_not_of(" \t\r", end == 0 ? 0 : end - 1);
        if (last != std::string_view::npos && last >= line)
            ended = parsed[last] == ';' && !inComment;
        else if (KindOfClientLine(text.substr(line, end - line)) == DecorationSet::Keyword)
            ended = !inComment;
        return starts;
    });
}

// Turns the lines of an SQL client in text into spaces and adds their decorations; false when
// there are none.
bool CGrammarConverter::BlankClientLines(std::string& text, std::vector<Candidate>& decorated)
{
    bool blanked = false;
    for (size_t line = 0; line < text.size();)
    {
        const size_t end = std::min(text.find('\n', line), text.size());
        const int kind = KindOfClientLine(std::string_view(text).substr(line, end - line));
        if (kind >= 0)
        {
            BlankAs(text, text.find_first_not_of(" \t", line), end, kind, decorated);
            blanked = true;
        }
        line = end + 1;
    }
    return BlankHashComments(text, decorated) || blanked;
}

// Turns [start, end) of text, the rest of a line, into spaces, and adds its decoration as kind,
// its trailing white space left out.
void CGrammarConverter::BlankAs(std::string& text, size_t start, size_t end, int kind, std::vector<Candidate>& decorated)
{
    const size_t last = text.find_last_not_of(" \t\r", end - 1) + 1;
    decorated.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(last), kGrammarErrorLayer << kGrammarLayerShift, kind});
    Blank(text, start, end);
}

// The end of SQL's quoted name at i ("[order]", "`order`", "\"order\"" on one line), or i when
// none starts there.
size_t SkipQuotedName(std::string_view text, size_t i)
{
    if (text[i] == '[')
        return SkipBracketedName(text, i);
    if (text[i] != '`' && text[i] != '"')
        return i;
    const size_t end = text.find_first_of(text[i] == '`' ? "`\n" : "\"\n", i + 1);
    return end != std::string_view::npos && text[end] == text[i] ? end + 1 : i;
}

// Whether an SQL text is MySQL's, where "#" starts a comment (in PostgreSQL, an operator): it
// holds a backquoted name, "AUTO_INCREMENT" or "ENGINE=".
bool IsMySql(std::string_view text)
{
    if (text.find('`') != std::string_view::npos || HoldsWordIgnoringCase(text, "auto_increment"))
        return true;
    constexpr std::string_view engine = "engine";
    for (size_t at = text.find('='); at != std::string_view::npos; at = text.find('=', at + 1))
    {
        const std::string_view before = text.substr(0, at);
        const size_t end = before.find_last_not_of(" \t") + 1;
        if (end >= engine.size() && HoldsWordIgnoringCase(before.substr(end - engine.size(), engine.size()), engine) &&
            (end == engine.size() || !IsWordChar(before[end - engine.size() - 1])))
            return true;
    }
    return false;
}

// MySQL's comments after code on a line ("id int, # the key") become spaces and are decorated,
// where the text is MySQL's, outside its strings, comments and quoted names; false when there
// are none.
bool CGrammarConverter::BlankHashComments(std::string& text, std::vector<Candidate>& decorated)
{
    if (!IsMySql(text))
        return false;
    bool blanked = false;
    for (size_t i = 0; i < text.size();)
    {
        const size_t next = std::max(SkipSqlCommentOrString(text, i), SkipQuotedName(text, i));
        if (next == i && text[i] == '#')
        {
            const size_t end = std::min(text.find('\n', i), text.size());
            BlankAs(text, i, end, DecorationSet::Comment, decorated);
            blanked = true;
            i = end;
        }
        else
            i = std::max(next, i + 1);
    }
    return blanked;
}

// SQL's quoted names outside the strings and comments found are names whatever their words:
// the keywords decorated inside them are undone, and the words in them are looked up in no
// keyword file (m_names). None in a text that is not highlighted.
void CGrammarConverter::MarkQuotedNames(std::string_view text)
{
    m_names.clear();
    m_nNextName = 0;
    if (!m_bHighlighted || std::string_view(m_pActive->pszName) != "sql")
        return;
    size_t span = 0;
    for (size_t i = 0; i < text.size();)
    {
        while (span < m_spans.size() && (m_spans[span].nEnd <= i || m_spans[span].slot == DecorationSet::Keyword))
            ++span;
        if (span < m_spans.size() && m_spans[span].nStart <= i)
        {
            i = m_spans[span].nEnd;
            continue;
        }
        const size_t end = SkipQuotedName(text, i);
        if (end > i + 2)
            m_names.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end)});
        i = std::max(end, i + 1);
    }
    std::erase_if(m_spans, [this](const Span& decorated) {
        if (decorated.slot != DecorationSet::Keyword)
            return false;
        const auto after = std::upper_bound(m_names.begin(), m_names.end(), decorated.nStart,
                                            [](uint32_t start, const Name& name) { return start < name.nStart; });
        return after != m_names.begin() && std::prev(after)->nEnd >= decorated.nEnd;
    });
}

// Whether the byte at offset is inside a quoted name; asked with offsets that never go back.
bool CGrammarConverter::InQuotedName(uint32_t offset)
{
    while (m_nNextName < m_names.size() && m_names[m_nNextName].nEnd <= offset)
        ++m_nNextName;
    return m_nNextName < m_names.size() && m_names[m_nNextName].nStart <= offset;
}

bool CGrammarConverter::UseGrammarOf(std::string_view text)
{
    const GrammarSource& grammar = GrammarOfText(m_grammar, text);
    return &grammar == m_pActive || UseParserOf(grammar);
}

// A copy cut from a file often holds what the grammar cannot read: an SQL script the lines of
// its client, a text that starts inside a block the closers that open nothing, whose recovery
// may lose the rest of the text, an SQL copy that starts inside a function's body the end of the
// body, Kotlin a class head and its constructor's annotation on lines of their own. The text is parsed again with those read as spaces, the client's lines always, each
// other repair where it leaves no more unexplained (the same size of error may hide a better
// parse of what it skipped); the client's lines are then decorated as their kind. The copies change no offset. Takes tree over; copy is the text the tree is of.
TSTree* CGrammarConverter::ParseRepaired(TSTree* tree, std::string_view text, std::string& copy)
{
    copy = text;
    if (text.size() > kMaxRepairedSize)
        return tree;
    if (std::string_view(m_pActive->pszName) == "html")
        tree = ParseBesideEmbedded(tree, copy);
    return Repaired(tree, copy);
}

// The repairs of ParseRepaired, of the tree of copy, which they change as they are kept.
TSTree* CGrammarConverter::Repaired(TSTree* tree, std::string& copy)
{
    if (!ts_node_has_error(ts_tree_root_node(tree)))
        return tree;
    const bool sql = std::string_view(m_pActive->pszName) == "sql";
    if (sql && BlankClientLines(copy, m_candidates))
        if (TSTree* other = Parse(m_pParser, copy))
        {
            ts_tree_delete(tree);
            tree = other;
        }
    const auto attempt = [&](bool (*repair)(std::string&)) {
        std::string repaired = copy;
        if (!repair(repaired))
            return;
        TSTree* other = Parse(m_pParser, repaired);
        if (other && UnexplainedSize(other, repaired) <= UnexplainedSize(tree, copy))
        {
            std::swap(tree, other);
            copy.swap(repaired);
        }
        ts_tree_delete(other);
    };
    attempt(BlankLeadingClosers);
    if (sql)
    {
        attempt(BlankBodyEnd);
        attempt(QuoteBracketedNames);
    }
    if (std::string_view(m_pActive->pszName) == "kotlin")
        attempt(JoinConstructorAnnotations);
    return tree;
}

// An HTML copy cut from inside a script or a style is that language up to the element's end tag
// ("</script>" closing nothing), or from its start tag on, where the copy ends before the
// element does; a copy without markup is the one of the two it reads as better (script where
// they read alike), where its parse in that language leaves at most kMaxEmbeddedErrors of its
// bytes unexplained. Such a part is highlighted as a copy of its own in its language would be,
// and becomes spaces in copy, the text, with its end tag; tree is then of copy. Takes tree over.
TSTree* CGrammarConverter::ParseBesideEmbedded(TSTree* tree, std::string& copy)
{
    const GrammarSource& html = *m_pActive;
    const GrammarSource* script = FindGrammar("javascript");
    const GrammarSource* style = FindGrammar("css");
    if (!script || !style)
        return tree;
    const EmbeddedTag first = NextEmbeddedTag(copy, 0);
    const EmbeddedTag last = LastEmbeddedTag(copy);
    const size_t lastEnd = last.at == std::string::npos ? last.at : copy.find('>', last.at);
    bool blanked = false;
    try
    {
        if (first.bCloses && AddEmbeddedPart(first.bStyle ? *style : *script, copy, 0, first.at))
        {
            Blank(copy, 0, std::min(copy.find('>', first.at), copy.size() - 1) + 1);
            blanked = true;
        }
        if (last.at != std::string::npos && !last.bCloses && lastEnd != std::string::npos &&
            AddEmbeddedPart(last.bStyle ? *style : *script, copy, lastEnd + 1, copy.size()))
        {
            Blank(copy, lastEnd + 1, copy.size());
            blanked = true;
        }
        if (first.at == std::string::npos && !HoldsMarkup(copy))
            blanked = AddScriptOrStyle(*script, *style, copy);
        if (blanked && first.at == std::string::npos)
            Blank(copy, 0, copy.size());
    }
    catch (...)
    {
        ts_tree_delete(tree);
        UseParserOf(html);
        throw;
    }
    UseParserOf(html);
    if (!blanked)
        return tree;
    if (TSTree* other = Parse(m_pParser, copy))
    {
        ts_tree_delete(tree);
        tree = other;
    }
    return tree;
}

// Highlights [start, end) of text as a copy of its own in grammar would be; false when it
// cannot be parsed.
bool CGrammarConverter::AddEmbeddedPart(const GrammarSource& grammar, std::string_view text, size_t start, size_t end)
{
    std::string part(text.substr(0, end));
    Blank(part, 0, start);
    std::string parsed;
    TSTree* tree = ParseAs(grammar, part, parsed);
    if (tree)
        AddEmbedded(grammar, tree, part, parsed);
    return tree;
}

// Highlights text as script or style where it reads as one (ParseBesideEmbedded tells how);
// false when it reads as neither.
bool CGrammarConverter::AddScriptOrStyle(const GrammarSource& script, const GrammarSource& style, std::string_view text)
{
    std::string parsedScript;
    std::string parsedStyle;
    TSTree* asScript = ParseAs(script, text, parsedScript);
    TSTree* asStyle = ParseAs(style, text, parsedStyle);
    const uint64_t scriptErrors = asScript ? ErrorSize(ts_tree_root_node(asScript)) : UINT64_MAX;
    const uint64_t styleErrors = asStyle ? ErrorSize(ts_tree_root_node(asStyle)) : UINT64_MAX;
    const bool isStyle = styleErrors < scriptErrors;
    TSTree* best = isStyle ? asStyle : asScript;
    ts_tree_delete(isStyle ? asScript : asStyle);
    if (!best || std::min(scriptErrors, styleErrors) > kMaxEmbeddedErrors)
    {
        ts_tree_delete(best);
        return false;
    }
    UseParserOf(isStyle ? style : script);
    AddEmbedded(isStyle ? style : script, best, text, isStyle ? parsedStyle : parsedScript);
    return true;
}

// Has the parser read grammar's language, the one of the text being converted; false when the
// runtime cannot load it.
bool CGrammarConverter::UseParserOf(const GrammarSource& grammar)
{
    m_pActive = &grammar;
    return ts_parser_set_language(m_pParser, grammar.pfnLanguage());
}

// The tree of text in grammar, repaired as a copy of that language is, or null; parsed is the
// text the tree is of. Leaves the parser on grammar.
TSTree* CGrammarConverter::ParseAs(const GrammarSource& grammar, std::string_view text, std::string& parsed)
{
    if (!UseParserOf(grammar))
        return nullptr;
    TSTree* tree = Parse(m_pParser, text);
    return tree ? ParseRepaired(tree, text, parsed) : nullptr;
}

// Adds the captures of tree, the tree of text in grammar as ParseAs gives it (of parsed), as a
// copy of its own would have them, and deletes it. The parser must be on grammar. The captures
// found before stay: a copy's parse in context replaces the captures of its own alone.
void CGrammarConverter::AddEmbedded(const GrammarSource& grammar, TSTree* tree, std::string_view text,
                                    std::string_view parsed)
{
    std::vector<Candidate> before;
    before.swap(m_candidates);
    try
    {
        const TSNode root = ts_tree_root_node(tree);
        AddCaptures(grammar, tree, text, 0, 0);
        if (ts_node_has_error(root))
            AddFragmentCaptures(grammar, root, text, parsed);
    }
    catch (...)
    {
        ts_tree_delete(tree);
        throw;
    }
    ts_tree_delete(tree);
    m_candidates.insert(m_candidates.end(), before.begin(), before.end());
}

// What the highlight query cannot see in a copy with errors: the blocks that parse cleanly on
// their own (YAML's of one indentation, SQL's statements, read in parsed, the copy the tree of
// root is of), a copy that starts inside a construct, else the parse errors' insides, read in
// parsed too, whose repairs the skipped text then keeps.
void CGrammarConverter::AddFragmentCaptures(const GrammarSource& grammar, TSNode root, std::string_view text,
                                            std::string_view parsed)
{
    const std::string_view name = grammar.pszName;
    std::vector<TSRange> blocks = name == "yaml" ? IndentedBlocks(parsed)
                                  : name == "sql" ? Statements(text, parsed)
                                                  : std::vector<TSRange>();
    if (name == "sql" && AddStatementInContext(grammar, text, parsed, blocks.empty() ? parsed.size() : blocks.front().end_byte))
    {
        if (!blocks.empty())
            blocks.erase(blocks.begin());
        AddCleanBlocks(grammar, root, parsed, blocks, true);
        return;
    }
    if (AddCleanBlocks(grammar, root, parsed, blocks, name == "sql"))
        return;
    const bool inContext = AddInContext(grammar, root, text, OpeningOf(grammar, text)) ||
                           AddInContext(grammar, root, text, OpeningOfNesting(grammar, text));
    // SQL's literals are found in the text as it is.
    if (!inContext)
        AddErrorCaptures(grammar, root, name == "sql" ? text : parsed, 0);
    if (name == "kotlin")
        AddMembersInClass(grammar, text, parsed, inContext);
}

// A copy of Kotlin that starts inside a function often goes on past its end with the members of
// its class ("override fun", "companion object"), which only a class holds (where the copy was
// parsed after an opening, bInContext, only past the function's closing line): the text (its
// closers found in text, read in parsed, the repaired copy) from the
// first member after the function's end is parsed inside "class x {", or on its own where that
// leaves no more unexplained, and its captures take the place of those found there.
void CGrammarConverter::AddMembersInClass(const GrammarSource& grammar, std::string_view text, std::string_view parsed,
                                          bool bInContext)
{
    const size_t start = MembersStart(text, !bInContext);
    if (start == std::string_view::npos || m_pBudget->Exceeded())
        return;
    // The members parsed inside a class, or on their own where that explains more.
    std::string members(parsed.substr(start));
    std::string inClass = "class x {" + members;
    TSTree* tree = Parse(m_pParser, inClass);
    TSTree* alone = tree ? Parse(m_pParser, members) : nullptr;
    if (!alone)
    {
        if (tree)
            ts_tree_delete(tree);
        return;
    }
    auto shift = static_cast<uint32_t>(inClass.size() - members.size());
    if (UnexplainedSize(alone, members) <= UnexplainedSize(tree, inClass))
    {
        std::swap(tree, alone);
        inClass.swap(members);
        shift = 0;
    }
    ts_tree_delete(alone);
    std::erase_if(m_candidates, [start](const Candidate& candidate) { return candidate.nEnd > start; });
    const size_t first = m_candidates.size();
    AddTree(&grammar, tree, inClass, 0);
    MoveBack(first, shift, start);
}

// What a copy that starts inside a construct lacks at its start, or empty: the "<x " of a start
// tag in XML or HTML whose attributes it starts with, the "when (x) {" of Kotlin's entries
// ("A -> \"a\""), the "enum class x {" of its enum entries, the "x(" or "class x(" of its
// arguments or a constructor's parameters, the "x" before its operator ("?: y"), the "class x("
// of the end of a class head (") : Base"), the "case x in" of bash's items (";;", "-v)"), the
// "try {" or "if (x) {" of a block that the copy's first brace to open nothing closes
// ("f()\n} catch (e) {", "} else {"), with a block inside for each line of closers before it.
std::string CGrammarConverter::OpeningOf(const GrammarSource& grammar, std::string_view text)
{
    const std::string_view name = grammar.pszName;
    if (name == "xml" || name == "html")
    {
        const size_t close = text.find('>');
        const bool inTag = close != std::string_view::npos && text.find('<') > close &&
                           text.substr(0, close).find('=') != std::string_view::npos;
        return inTag ? "<x " : "";
    }
    size_t first = FirstUnmatched(text, '{', '}', SkipCommentOrString);
    // The first line with text: a copy often starts with an empty one.
    const size_t firstText = std::min(text.find_first_not_of(" \t\r\n"), text.size());
    const size_t lineStart = text.rfind('\n', firstText) + 1;
    const std::string_view firstLine = text.substr(lineStart, std::min(text.find('\n', lineStart), text.size()) - lineStart);
    if (name == "kotlin" && IsWhenEntry(firstLine))
        return "when (x) {";
    if (name == "kotlin" && IsEnumEntry(firstLine))
        return "enum class x {";
    if (name == "kotlin" && ContinuesExpression(firstLine))
        return "x\n";
    if (name == "kotlin" && EndsClassHead(firstLine))
        return "class x(";
    if (name == "kotlin" && IsListItem(firstLine))
        return IsPropertyParameter(firstLine) ? "class x(" : "x(";
    if (name == "bash" && IsCaseItem(firstLine))
        return "case x in\n";
    // The blocks that lines of closers end before it ("}" before "return x") open inside it.
    std::string blocks;
    for (size_t lineEnd = 0; first != std::string_view::npos && blocks.size() < kMaxInnerBlocks &&
                             OnlyClosersOnLine(text, text.rfind('\n', first) + 1, lineEnd);)
    {
        const size_t next = FirstUnmatched(text.substr(first + 1), '{', '}', SkipCommentOrString);
        first = next == std::string_view::npos ? next : first + 1 + next;
        blocks += '{';
    }
    if (first == std::string_view::npos)
        return "";
    const size_t word = text.find_first_not_of(" \t", first + 1);
    if (word == std::string_view::npos)
        return "";
    const std::string_view rest = text.substr(word);
    const bool bareCondition = name == "go" || name == "rust" || name == "swift";
    if (rest.starts_with("catch") || rest.starts_with("finally"))
        return (name == "swift" ? "do {" : "try {") + blocks;
    if (rest.starts_with("else"))
        return (bareCondition ? "if x {" : "if (x) {") + blocks;
    return "";
}

// What a copy cut from inside nested blocks or elements lacks at its start, where OpeningOf
// gives nothing: XML's elements (OpeningOfElements), CSS's blocks (OpeningOfBlocks); else empty.
std::string CGrammarConverter::OpeningOfNesting(const GrammarSource& grammar, std::string_view text)
{
    const std::string_view name = grammar.pszName;
    return name == "xml" ? OpeningOfElements(text) : name == "css" ? OpeningOfBlocks(text) : std::string();
}

// What a CSS copy cut from inside blocks lacks at its start: a block for each closing brace that
// opens nothing. Where a keyframe's selector ("50% {") comes before one of them, the copy is
// inside "@keyframes x {", and a keyframe ("0% {") where it starts in a second block; else it is
// inside a rule ("x {"), and "@media x {" blocks around it where there are more.
std::string CGrammarConverter::OpeningOfBlocks(std::string_view text)
{
    size_t unopened = 0;
    size_t depth = 0;
    bool atLineStart = true;
    bool keyframeSeen = false;
    bool inKeyframes = false;
    for (size_t i = 0; i < text.size();)
    {
        const size_t next = SkipCommentOrString(text, i);
        if (next != i)
        {
            i = next;
            atLineStart = false;
            continue;
        }
        if (atLineStart && !IsSpace(text[i]))
        {
            keyframeSeen = keyframeSeen || (depth == 0 && IsKeyframeSelector(text, i));
            atLineStart = false;
        }
        atLineStart = atLineStart || text[i] == '\n';
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && depth > 0)
            --depth;
        else if (text[i] == '}')
        {
            ++unopened;
            inKeyframes = inKeyframes || keyframeSeen;
        }
        ++i;
    }
    if (unopened == 0)
        return "";
    std::string opening = inKeyframes ? "@keyframes x {" : "";
    for (size_t block = 1; block < unopened; ++block)
        opening += inKeyframes ? "0% {" : "@media x {";
    return inKeyframes ? opening : opening + "x {";
}

// What an XML copy cut out of a document lacks at its start: an element around it all, as it
// may hold several, and a start tag for each end tag that closes nothing ("</item></list>"
// gives "<x><list><item>"); nothing where it starts as a document does, with "<?xml".
std::string CGrammarConverter::OpeningOfElements(std::string_view text)
{
    if (TrimSpace(text).starts_with("<?xml"))
        return "";
    std::vector<std::string_view> open;
    std::vector<std::string_view> unopened;
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i))
    {
        const size_t skipped = SkipXmlMarkup(text, i);
        if (skipped != i)
        {
            i = skipped;
            continue;
        }
        const size_t end = TagEnd(text, i);
        const bool closes = i + 1 < text.size() && text[i + 1] == '/';
        const size_t nameStart = i + 1 + closes;
        const size_t nameEnd = std::min(text.find_first_of(" \t\r\n/>", nameStart), end);
        const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
        if (closes && !open.empty())
            open.pop_back();
        else if (closes && !name.empty())
            unopened.push_back(name);
        else if (!closes && text[end - 1] == '>' && text[end - 2] != '/')
            open.push_back(name);
        i = end;
    }
    std::string opening = "<x>";
    for (auto name = unopened.rbegin(); name != unopened.rend(); ++name)
        opening.append("<").append(*name).append(">");
    return opening;
}

// Parses the copy after opening, where there is one, repaired as the text was; where that
// leaves fewer errors, its captures and the decorations of its repair (an SQL client's lines),
// moved back by the opening, take the place of the text's.
bool CGrammarConverter::AddInContext(const GrammarSource& grammar, TSNode root, std::string_view text,
                                     std::string_view opening)
{
    if (opening.empty())
        return false;
    const std::string inContext = std::string(opening) + std::string(text);
    TSTree* tree = Parse(m_pParser, inContext);
    if (!tree)
        return false;
    std::string parsed = inContext;
    const auto repairs = static_cast<std::ptrdiff_t>(m_candidates.size());
    tree = Repaired(tree, parsed);
    if (UnexplainedSize(tree, parsed) >= ErrorSize(root) + DroppedSize(root, text))
    {
        m_candidates.erase(m_candidates.begin() + repairs, m_candidates.end());
        ts_tree_delete(tree);
        return false;
    }
    m_candidates.erase(m_candidates.begin(), m_candidates.begin() + repairs);
    AddTree(&grammar, tree, inContext, 0);
    MoveBack(0, opening.size());
    return true;
}

// Moves the candidates from the first on back by the length of an opening put before the text
// (a copy of the text from start), leaving out those inside the opening.
void CGrammarConverter::MoveBack(size_t first, size_t opening, size_t start)
{
    const auto shift = static_cast<uint32_t>(opening);
    const auto from = m_candidates.begin() + static_cast<std::ptrdiff_t>(first);
    m_candidates.erase(std::remove_if(from, m_candidates.end(),
                                      [shift](const Candidate& candidate) { return candidate.nEnd <= shift; }),
                       m_candidates.end());
    for (auto candidate = m_candidates.begin() + static_cast<std::ptrdiff_t>(first); candidate != m_candidates.end(); ++candidate)
    {
        candidate->nStart = std::max(candidate->nStart, shift) - shift + static_cast<uint32_t>(start);
        candidate->nEnd = candidate->nEnd - shift + static_cast<uint32_t>(start);
    }
}

// Parses an SQL copy's first statement, [0, end) of text, after the opening it lacks, where
// it starts inside its parentheses; where that leaves fewer errors than the statement alone,
// its captures, moved back, take the place of those found in it so far (but the client's
// lines). False when it does not.
bool CGrammarConverter::AddStatementInContext(const GrammarSource& grammar, std::string_view text,
                                              std::string_view parsed, size_t end)
{
    // Repaired as the text was, but for its closers, which the opening opens.
    std::string statement(text.substr(0, end));
    std::vector<Candidate> clientLines;
    BlankClientLines(statement, clientLines);
    QuoteBracketedNames(statement);
    const std::string_view opening = SqlOpeningOf(statement);
    if (opening.empty())
        return false;
    const std::string inContext = std::string(opening) + statement;
    TSTree* tree = Parse(m_pParser, inContext);
    TSTree* alone = tree ? ParseRange({{0, 0}, {UINT32_MAX, UINT32_MAX}, 0, static_cast<uint32_t>(end)}, parsed) : nullptr;
    const bool better = alone && ErrorSize(ts_tree_root_node(tree)) < ErrorSize(ts_tree_root_node(alone));
    ts_tree_delete(alone);
    if (!better)
    {
        ts_tree_delete(tree);
        return false;
    }
    std::erase_if(m_candidates, [end](const Candidate& candidate) {
        return candidate.nOrder >> kGrammarLayerShift != kGrammarErrorLayer && candidate.nStart < end;
    });
    const size_t first = m_candidates.size();
    AddTree(&grammar, tree, inContext, 0);
    MoveBack(first, opening.size());
    return true;
}

// Parses each block of text on its own (YAML's indented blocks); a block whose parse holds no
// error takes the place of the captures found so far in it. Where blocks stand alone (SQL's
// statements, unlike YAML's blocks, need nothing before them), a block that the text's own tree
// explains without an error keeps that tree's captures; any other keeps only the tree's
// keywords, and its comments, strings and numbers are found from its characters: so they come
// out the same in any copy that holds the statement whole. Parsing such a statement on its own
// instead cost SQL's copies a third of their time (its errors' recovery in the grammar's large
// table) for no better figures. False when no block is either.
bool CGrammarConverter::AddCleanBlocks(const GrammarSource& grammar, TSNode root, std::string_view text,
                                       const std::vector<TSRange>& blocks, bool bStandAlone)
{
    std::vector<TSTree*> kept;
    std::vector<TSRange> keptRanges;
    std::vector<TSRange> lexical;
    bool explained = false;
    for (const TSRange& block : blocks)
        if (bStandAlone && !HasErrorIn(root, block.start_byte, block.end_byte))
            explained = true;
        else if (bStandAlone)
            lexical.push_back(block);
        else if (TSTree* tree = ParseRange(block, text))
        {
            if (ts_node_has_error(ts_tree_root_node(tree)))
                AddTree(nullptr, tree, text, 0);
            else
            {
                kept.push_back(tree);
                keptRanges.push_back(block);
            }
        }
    const auto meets = [](const std::vector<TSRange>& ranges, const Candidate& candidate) {
        return std::any_of(ranges.begin(), ranges.end(), [&candidate](const TSRange& range) {
            return candidate.nStart < range.end_byte && candidate.nEnd > range.start_byte;
        });
    };
    // The lines of an SQL client, decorated before the parse, stay.
    std::erase_if(m_candidates, [&](const Candidate& candidate) {
        return candidate.nOrder >> kGrammarLayerShift != kGrammarErrorLayer &&
               (meets(keptRanges, candidate) || (candidate.nSlot != DecorationSet::Keyword && meets(lexical, candidate)));
    });
    for (TSTree* tree : kept)
        AddTree(&grammar, tree, text, kMaxErrorDepth);
    for (const TSRange& block : lexical)
        AddSqlLiterals(block.start_byte, block.end_byte, text, true);
    return !kept.empty() || !lexical.empty() || explained;
}

// Each parse error under node, in the order of the text; a subtree without one is passed over.
void CGrammarConverter::AddErrorCaptures(const GrammarSource& grammar, TSNode node, std::string_view text,
                                         int nDepth)
{
    // The text the parser left out of the tree is read as a parse error's skipped text.
    if (ts_node_has_error(node) && DroppedSize(node, text) > 0)
        AddSkipped(grammar, node, text, nDepth);
    uint32_t literalsEnd = 0; // an error inside another has its literals
    Walk(node, [&](TSNode current) {
        if (m_pBudget->Exceeded())
            return false;
        if (ts_node_is_error(current))
        {
            AddErrorTokens(grammar, current, text);
            if (std::string_view(grammar.pszName) == "sql" && ts_node_start_byte(current) >= literalsEnd)
            {
                AddSqlLiterals(ts_node_start_byte(current), ts_node_end_byte(current), text);
                literalsEnd = ts_node_end_byte(current);
            }
            AddSkipped(grammar, current, text, nDepth);
        }
        return ts_node_has_error(current);
    });
}

// SQL's strings and numbers in [start, end) of text, a parse error's, as a look at the
// characters tells them: the grammar's lexer keeps none of its string tokens there. A string
// must end on its line; E'...' and N'...' take their letter; "..." is a string, as the grammar
// reads it in an expression (and MySQL always); a number stands alone, outside words. With
// bComments, its comments too: a statement decorated from its characters alone.
void CGrammarConverter::AddSqlLiterals(uint32_t start, uint32_t end, std::string_view text, bool bComments)
{
    for (size_t i = start; i < end;)
    {
        const size_t next = std::min<size_t>(SkipSqlCommentOrString(text, i), end);
        const bool word = i > 0 && IsWordChar(text[i - 1]);
        if (next > i + 1 && (text.substr(i, 2) == "--" || text.substr(i, 2) == "/*"))
        {
            if (bComments)
                AddLiteral(i, next, DecorationSet::Comment);
        }
        else if ((text[i] == '\'' || text[i] == 'E' || text[i] == 'e') && next > i + 1 && text[next - 1] == '\'' &&
            text.substr(i, next - i).find('\n') == std::string_view::npos)
        {
            const bool prefixed = word && (text[i - 1] == 'N' || text[i - 1] == 'n') && !(i > 1 && IsWordChar(text[i - 2]));
            AddLiteral(prefixed ? i - 1 : i, next, DecorationSet::String);
        }
        else if (const size_t quoted = SkipQuotedName(text, i); text[i] == '"' && quoted > i && quoted <= end)
        {
            AddLiteral(i, quoted, DecorationSet::String);
            i = quoted;
            continue;
        }
        else if (next == i && IsDigit(text[i]) && !word)
        {
            size_t stop = i;
            while (stop < end && (IsDigit(text[stop]) || text[stop] == '.'))
                ++stop;
            if (stop == end || !IsWordChar(text[stop]))
                AddLiteral(i, stop, DecorationSet::Number);
            i = stop;
            continue;
        }
        i = std::max(next, i + 1);
    }
}

// Adds a decoration found from the characters: after the captures, and dropped where a
// statement's own parse takes their place.
void CGrammarConverter::AddLiteral(size_t start, size_t end, int slot)
{
    m_candidates.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end), kLiteralLayer << kGrammarLayerShift, slot});
}

// What a text too long for the cures of copies keeps of them: SQL's strings and numbers inside
// its parse errors, which cost a look at the characters alone.
void CGrammarConverter::AddLiteralsInErrors(const GrammarSource& grammar, TSNode root, std::string_view text)
{
    if (std::string_view(grammar.pszName) != "sql")
        return;
    Walk(root, [&](TSNode current) {
        if (ts_node_is_error(current))
            AddSqlLiterals(ts_node_start_byte(current), ts_node_end_byte(current), text);
        return ts_node_has_error(current) && !ts_node_is_error(current);
    });
}

// The text a parse error passed over without a token (what follows an unmatched "}", say) is
// parsed on its own, as a copy of just that text would be, and highlighted.
void CGrammarConverter::AddSkipped(const GrammarSource& grammar, TSNode error, std::string_view text, int nDepth)
{
    if (nDepth >= kMaxErrorDepth)
        return;
    std::vector<TSRange> skipped;
    TSPoint point = ts_node_start_point(error);
    uint32_t start = ts_node_start_byte(error);
    const auto add = [&](TSPoint endPoint, uint32_t end) {
        if (HoldsText(text, start, end))
            skipped.push_back({point, endPoint, start, end});
    };
    // A cursor walks the children in linear time; ts_node_child's index is linear in itself.
    TSTreeCursor cursor = ts_tree_cursor_new(error);
    for (bool more = ts_tree_cursor_goto_first_child(&cursor); more; more = ts_tree_cursor_goto_next_sibling(&cursor))
    {
        const TSNode child = ts_tree_cursor_current_node(&cursor);
        add(ts_node_start_point(child), ts_node_start_byte(child));
        point = ts_node_end_point(child);
        start = std::max(start, ts_node_end_byte(child));
    }
    ts_tree_cursor_delete(&cursor);
    add(ts_node_end_point(error), ts_node_end_byte(error));
    for (const TSRange& range : skipped)
    {
        if (m_pBudget->Exceeded())
            return;
        if (TSTree* tree = ParseRange(range, text))
            AddTree(&grammar, tree, text, nDepth + 1);
    }
}

// The tree of the range of text parsed on its own, as a copy of just that text would be, or null.
TSTree* CGrammarConverter::ParseRange(const TSRange& range, std::string_view text)
{
    TSTree* tree = nullptr;
    if (ts_parser_set_included_ranges(m_pParser, &range, 1))
        tree = Parse(m_pParser, text);
    ts_parser_set_included_ranges(m_pParser, nullptr, 0);
    return tree;
}

// Adds the captures of tree, unless grammar is null, and deletes it.
void CGrammarConverter::AddTree(const GrammarSource* grammar, TSTree* tree, std::string_view text, int nDepth)
{
    try
    {
        if (grammar)
        {
            AddCaptures(*grammar, tree, text, 0, 0);
            AddErrorCaptures(*grammar, ts_tree_root_node(tree), text, nDepth);
        }
    }
    catch (...)
    {
        ts_tree_delete(tree);
        throw;
    }
    ts_tree_delete(tree);
}

