#include "engine/Guess.h"

#include "engine/CharClasses.h"
#include "engine/GuessTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A linear model over hashed features of the text: each token, each pair of neighbouring tokens
// on a line, and the first and the last token of each line, each counted once. The weights are
// learnt from real files by bench/guess/guess.py, whose feature code this mirrors exactly.
namespace
{
constexpr size_t kMaxWord = 24; // longer words are told apart by their start
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsWordStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsWordPart(unsigned char c)
{
    return IsWordStart(c) || IsDigit(c);
}

bool IsPunct(unsigned char c)
{
    return !IsSpace(c) && !IsWordPart(c);
}

uint32_t Fnv(uint32_t hash, std::string_view bytes)
{
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

uint32_t Hash(char kind, std::string_view token)
{
    return Fnv(Fnv(2166136261u, std::string_view(&kind, 1)), token);
}

uint32_t HashPair(char kind, std::string_view first, std::string_view second)
{
    return Fnv(Fnv(Hash(kind, first), " "), second);
}

// A word stands for every word in a line's shape.
std::string_view Shape(std::string_view token)
{
    return IsWordStart(static_cast<unsigned char>(token.front())) ? "w" : token;
}

// The tokens of one line: a word (its first kMaxWord bytes), any number as "0", or a run of up
// to three other characters.
void Tokenize(std::string_view line, std::vector<std::string_view>& tokens)
{
    tokens.clear();
    size_t i = 0;
    while (i < line.size())
    {
        const auto c = static_cast<unsigned char>(line[i]);
        size_t end = i + 1;
        if (IsSpace(c))
        {
            i = end;
            continue;
        }
        if (IsWordStart(c))
        {
            while (end < line.size() && IsWordPart(static_cast<unsigned char>(line[end])))
                ++end;
            tokens.push_back(line.substr(i, std::min(end - i, kMaxWord)));
        }
        else if (IsDigit(c))
        {
            while (end < line.size() && (IsWordPart(static_cast<unsigned char>(line[end])) ||
                                         line[end] == '.'))
                ++end;
            tokens.push_back("0");
        }
        else
        {
            while (end < line.size() && end - i < 3 && IsPunct(static_cast<unsigned char>(line[end])))
                ++end;
            tokens.push_back(line.substr(i, end - i));
        }
        i = end;
    }
}

// The hashes of the text's features, sorted, each once: each token, each pair of neighbours on
// a line, each line's first and last token, and the shape of its first two and last two.
std::vector<uint32_t> Features(std::string_view text)
{
    std::vector<uint32_t> hashes;
    std::vector<std::string_view> tokens;
    text = text.substr(0, kGuessReadLimit);
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    while (true)
    {
        const size_t newline = text.find('\n');
        Tokenize(text.substr(0, newline), tokens);
        if (!tokens.empty())
        {
            hashes.push_back(Hash('s', tokens.front()));
            hashes.push_back(Hash('e', tokens.back()));
            const size_t n = tokens.size();
            hashes.push_back(HashPair('p', Shape(tokens[0]), n > 1 ? Shape(tokens[1]) : ""));
            if (n > 1)
                hashes.push_back(HashPair('q', Shape(tokens[n - 2]), Shape(tokens[n - 1])));
            for (size_t i = 0; i < n; ++i)
            {
                hashes.push_back(Hash('u', tokens[i]));
                if (i + 1 < n)
                    hashes.push_back(HashPair('b', tokens[i], tokens[i + 1]));
            }
        }
        if (newline == std::string_view::npos)
            break;
        text.remove_prefix(newline + 1);
    }
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    return hashes;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The next line of text, trimmed; text keeps what follows it.
std::string_view TakeLine(std::string_view& text)
{
    const size_t newline = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, newline));
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    return line;
}

// Whether test takes one of the text's lines, each trimmed.
template <typename Test> bool AnyLine(std::string_view text, Test test)
{
    while (!text.empty())
        if (test(TakeLine(text)))
            return true;
    return false;
}

// How many of the text's lines, each trimmed, test takes.
template <typename Test> int CountLines(std::string_view text, Test test)
{
    int count = 0;
    while (!text.empty())
        count += test(TakeLine(text)) ? 1 : 0;
    return count;
}

// Whether test takes one of the places where what occurs in the text, given its offset.
template <typename Test> bool AnyFound(std::string_view text, std::string_view what, Test test)
{
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        if (test(at))
            return true;
    return false;
}

// How many times what occurs in the text, one after another.
int CountOccurrences(std::string_view text, std::string_view what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// What stands before at, without the blanks just before it.
std::string_view BeforeBlanks(std::string_view text, size_t at)
{
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t'))
        --at;
    return text.substr(0, at);
}

// One piece without white space that is plainly no code: a URL, an e-mail address, a path, a
// word or a number; code rarely comes without brackets, quotes or an operator there.
bool IsPlainWord(std::string_view text)
{
    if (text.find("://") != std::string_view::npos)
        return true;
    const size_t at = text.find('@');
    if (at != std::string_view::npos && at > 0 && text.find('.', at) != std::string_view::npos)
        return true;
    return text.find_first_of("(){}[];=<>\"'`$,*+|&!?%^#") == std::string_view::npos;
}

struct Scores
{
    std::array<int64_t, kGuessLanguageCount> an{};
    int nMatched = 0;
};

int FindGuessClass(std::string_view name)
{
    return static_cast<int>(std::find(kGuessLanguages, kGuessLanguages + kGuessLanguageCount, name) -
                            kGuessLanguages);
}

Scores Score(const std::vector<uint32_t>& hashes)
{
    Scores scores;
    std::copy(kGuessBias, kGuessBias + kGuessLanguageCount, scores.an.begin());
    const GuessFeature* const begin = kGuessFeatures;
    const GuessFeature* const end = kGuessFeatures + kGuessFeatureCount;
    const GuessFeature* from = begin;
    for (const uint32_t hash : hashes)
    {
        from = std::lower_bound(from, end, hash, [](const GuessFeature& feature, uint32_t h) {
            return feature.nHash < h;
        });
        if (from == end)
            break;
        if (from->nHash != hash)
            continue;
        ++scores.nMatched;
        for (uint32_t i = from->nFirstWeight; i < from[1].nFirstWeight; ++i)
        {
            const uint16_t packed = kGuessWeights[i];
            const int weight = (packed & 0x3ff) - (packed & 0x400); // 11-bit two's complement
            scores.an[packed >> 11] += weight;
        }
    }
    return scores;
}

bool IsCode(std::string_view language)
{
    return !language.empty() && language != kNoCode;
}

// Markers: what the counts of a linear model miss, the absence of a language's sign above all.

int CountFound(std::string_view text, std::span<const std::string_view> signs)
{
    return static_cast<int>(std::count_if(signs.begin(), signs.end(), [text](std::string_view sign) {
        return text.find(sign) != std::string_view::npos;
    }));
}

// The first of the words that the line opens with, or "" if it opens with none.
std::string_view OpeningWord(std::string_view line, std::span<const std::string_view> words)
{
    const auto word = std::find_if(words.begin(), words.end(),
                                   [line](std::string_view w) { return line.starts_with(w); });
    return word == words.end() ? std::string_view() : *word;
}

bool StartsWithAny(std::string_view line, std::span<const std::string_view> words)
{
    return !OpeningWord(line, words).empty();
}

// Type annotations, declarations and operators that JavaScript has not.
constexpr std::array<std::string_view, 37> kTypeScriptSigns = {
    ": string", ": number", ": boolean", ": any", ": void", ": unknown", ": never", "?: ",
    "): ", "}: ", "interface ", "implements ", "readonly ", "private ", "protected ",
    "public ", "keyof ", "<T>", "<T,", "<T extends", " as const", "import type ", "export type ",
    "\ntype ", "declare ", "enum ", "namespace ", "abstract ", "satisfies ", "!.", " as any",
    " as unknown", " as string", "=> void", "Promise<", "Record<", "Array<"};

// A name with a type, "(name: ", "(name?: " or "const name: ", which JavaScript cannot write.
bool HasTypedName(std::string_view text)
{
    for (size_t at = text.find_first_of("( "); at != std::string_view::npos;
         at = text.find_first_of("( ", at + 1))
    {
        if (text[at] == ' ' && !text.substr(0, at).ends_with("const") &&
            !text.substr(0, at).ends_with("let"))
            continue;
        size_t end = at + 1;
        while (end < text.size() && IsWordPart(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > at + 1 && end < text.size() && text[end] == '?')
            ++end;
        if (end > at + 1 && text.substr(end, 2) == ": ")
            return true;
    }
    return false;
}

// Type arguments of a call, "useState<string>(" or "new Map<string, number>(": in JavaScript
// this would be two comparisons.
bool HasTypeArguments(std::string_view text)
{
    return AnyFound(text, "<", [text](size_t at) {
        if (at == 0 || !IsWordPart(static_cast<unsigned char>(text[at - 1])) ||
            at + 1 == text.size() || !IsWordStart(static_cast<unsigned char>(text[at + 1])))
            return false;
        int depth = 1;
        size_t end = at + 1;
        for (; end < text.size() && depth > 0; ++end)
        {
            const auto c = static_cast<unsigned char>(text[end]);
            if (c == '<' || c == '>')
                depth += c == '<' ? 1 : -1;
            else if (!IsWordPart(c) && std::string_view(" ,.|[]").find(static_cast<char>(c)) ==
                                           std::string_view::npos)
                break;
        }
        return depth == 0 && end < text.size() && text[end] == '(';
    });
}

// Type parameters that open at a line's end, "function f<" or "const f = <", their list on the
// lines below.
bool OpensTypeParameters(std::string_view text)
{
    return AnyFound(text, "<\n", [text](size_t at) {
        const std::string_view before = BeforeBlanks(text, at);
        return !before.empty() &&
               (IsWordPart(static_cast<unsigned char>(before.back())) || before.back() == '=');
    });
}

bool HasTypeSign(std::string_view code)
{
    return CountFound(code, kTypeScriptSigns) > 0 || HasTypedName(code) ||
           HasTypeArguments(code) || OpensTypeParameters(code);
}

// Whether what follows a name after "<" makes it a list of type parameters, as a generic call
// signature opens ("<T>(", "<T, U>(", "<T extends Base>(", "<T = unknown>("), not an element.
bool ListsTypeParameters(std::string_view after)
{
    after = Trimmed(after.substr(0, after.find('\n')));
    return after.starts_with(">(") || after.starts_with(',') || after.starts_with("extends ") ||
           after.starts_with('=');
}

// Whether what follows a name after "<" makes it a type assertion, "<any>value" ("[]" may come
// between), which only TypeScript writes: TSX reads it as an element.
bool AssertsType(std::string_view after)
{
    if (after.starts_with("[]"))
        after.remove_prefix(2);
    return after.size() > 1 && after[0] == '>' && IsWordStart(static_cast<unsigned char>(after[1]));
}

// Whether test takes the name and what follows it of a "<" that opens a line or follows "(" or
// "return", as an element or a type assertion does.
template <typename Test> bool AnyOpeningAngle(std::string_view code, Test test)
{
    return AnyFound(code, "<", [code, test](size_t at) {
        const std::string_view before = BeforeBlanks(code, at);
        const bool opens =
            before.empty() || before.back() == '\n' || before.back() == '(' || before.ends_with("return");
        if (!opens || at + 1 == code.size() || !IsWordStart(static_cast<unsigned char>(code[at + 1])))
            return false;
        size_t name = at + 1;
        while (name < code.size() && (IsWordPart(static_cast<unsigned char>(code[name])) ||
                                      code[name] == '.'))
            ++name;
        return test(code.substr(name));
    });
}

bool HasTypeAssertion(std::string_view code)
{
    return AnyOpeningAngle(code, AssertsType);
}

// JSX elements: a self-closing element, a closing tag or a fragment, or an element that opens
// a line or follows "(" or "return ", as "<View"; not a generic call signature's "<T>(", nor a
// type assertion.
bool HasJsx(std::string_view code)
{
    if (code.find("/>") != std::string_view::npos || code.find("</") != std::string_view::npos ||
        code.find("<>") != std::string_view::npos)
        return true;
    return AnyOpeningAngle(code, [](std::string_view after) {
        return !ListsTypeParameters(after) && !AssertsType(after);
    });
}

// Whether a "/" after code is the start of a regular expression, not a division: it follows an
// operator, an opening bracket, a separator or "return", or opens a line. Not after "<", where
// it closes an element.
bool OpensRegex(std::string_view code)
{
    const std::string_view before = Trimmed(code);
    return before.empty() || code.back() == '\n' ||
           std::string_view("(,=:[!&|?{;+-*%~^").find(before.back()) != std::string_view::npos ||
           before.ends_with("return");
}

// Where the regular expression that starts at text[start] ends, or npos if it does not end on
// its line; a "/" inside a character class does not end it.
size_t RegexEnd(std::string_view text, size_t start)
{
    bool inClass = false;
    for (size_t i = start + 1; i < text.size() && text[i] != '\n'; ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n')
            ++i;
        else if (text[i] == '[' || text[i] == ']')
            inClass = text[i] == '[';
        else if (text[i] == '/' && !inClass)
            return i + 1;
    }
    return std::string_view::npos;
}

// One character, maybe of several bytes in UTF-8, or an escape ('\n', '\u00e9').
bool IsCharacter(std::string_view quoted)
{
    return !quoted.empty() && (quoted[0] == '\\' ||
                               std::all_of(quoted.begin() + 1, quoted.end(), [](char c) {
                                   return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
                               }));
}

// Where the block comment a text was cut from inside ends: after its first "*/", if no "/*"
// comes before it and its line ends there (inside a line it may be XPath's "ancestor::*/para");
// 0 if the text opens outside a comment.
size_t CommentCutEnd(std::string_view text)
{
    const size_t close = text.find("*/");
    if (close == std::string_view::npos || text.substr(0, close).find("/*") != std::string_view::npos)
        return 0;
    const size_t next = text.find_first_not_of(" \t\r", close + 2);
    return next == std::string_view::npos || text[next] == '\n' ? close + 2 : 0;
}

// A text of C's syntax (JavaScript, C#, C++) without its comments and with its strings and
// regular expressions emptied, where a sign of TypeScript, JSX or C# counts: documentation and
// strings are full of them, and a quote inside a regular expression opens no string. A text cut
// from inside a block comment or a text block has everything up to its end dropped, and a line
// that starts with "* " is a comment's. A character in single quotes ('a', '\n') is kept, so that
// "''" is a string's, which C's kin cannot write in single quotes; a text block (""" … """,
// Java's and C#'s) is one string.
std::string CodeOnly(std::string_view text)
{
    text.remove_prefix(CommentCutEnd(text));
    if (CountOccurrences(text, "\"\"\"") % 2 == 1)
        text.remove_prefix(text.find("\"\"\"") + 3);
    std::string code;
    code.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        if (i == 0 || text[i - 1] == '\n')
        {
            size_t first = i;
            while (first < text.size() && (text[first] == ' ' || text[first] == '\t'))
                ++first;
            if (first < text.size() && text[first] == '*' &&
                (first + 1 == text.size() || text[first + 1] == ' ' || text[first + 1] == '\n'))
                i = std::min(text.find('\n', first), text.size());
        }
        if (i == text.size())
            break;
        const char c = text[i];
        const std::string_view rest = text.substr(i, 2);
        if (rest == "//")
            i = std::min(text.find('\n', i), text.size());
        else if (rest == "/*")
        {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
            code += ' ';
        }
        else if (c == '/' && OpensRegex(code) && RegexEnd(text, i) != std::string_view::npos)
        {
            code += "/0/";
            i = RegexEnd(text, i);
        }
        else if (text.substr(i, 3) == "\"\"\"")
        {
            const size_t end = text.find("\"\"\"", i + 3);
            code += "\"\"";
            i = end == std::string_view::npos ? text.size() : end + 3;
        }
        else if (c == '"' || c == '\'' || c == '`')
        {
            size_t end = i + 1;
            while (end < text.size() && text[end] != c && (c == '`' || text[end] != '\n'))
                end += text[end] == '\\' ? 2 : 1;
            const bool character = c == '\'' && end < text.size() && text[end] == c &&
                                   IsCharacter(text.substr(i + 1, end - i - 1));
            if (character)
                code += text.substr(i, end + 1 - i);
            else
            {
                code += c;
                code += c;
            }
            i = std::min(end + 1, text.size());
        }
        else
        {
            code += c;
            ++i;
        }
    }
    return code;
}

// Interface definitions: declarations of COM, WinRT, UNO and the web that no other language has,
// each enough alone, and parameter attributes, two of which are needed.
constexpr std::array<std::string_view, 23> kIdlDeclarations = {
    "coclass ", "dispinterface ", "importlib(", "runtimeclass ", "[default_interface]", "retval]",
    "[propget", "[propput", "helpstring(", "[Exposed=", "readonly attribute ", "[webhosthidden]",
    "{ get; };", "{ get; set; };", "cpp_quote(", "typedef [", "pointer_default(",
    "published interface ", "published service ", "published struct ", "published enum ",
    "published constants ", "published exception "};
constexpr std::array<std::string_view, 4> kIdlAttributes = {"[in]", "[out", "[in,", "uuid("};
constexpr std::array<std::string_view, 14> kIdlListWords = {
    "in", "out", "inout", "attribute", "property", "readonly", "optional", "defaultvalue", "unique",
    "string", "size_is", "length_is", "iid_is", "switch_is"};
constexpr int kSignRank = 4; // how many classes may score above VB for its signs to count

// How many of the signs the text holds where IDL would write them: not after a word (a
// documentation comment may say "@param[in]") nor a quote (C++ may name them in its strings).
template <size_t N> int CountIdlSigns(std::string_view text, const std::array<std::string_view, N>& signs)
{
    int count = 0;
    for (const std::string_view sign : signs)
        count += AnyFound(text, sign, [text](size_t at) {
            return at == 0 || (!IsWordPart(static_cast<unsigned char>(text[at - 1])) &&
                               text[at - 1] != '"' && text[at - 1] != '\'');
        });
    return count;
}

// An attribute list before a declaration that only IDL writes: a parameter's direction or size
// ("([in] long n, [out, size_is(n)] BYTE* p)") or UNO's "[attribute, readonly] long Count;". It opens
// a line or follows "(" or ",", and a word follows it: C++'s captures ("[in](int x)") are followed
// by a bracket, a list in Python or JavaScript by an operator, and no other language writes these
// words alone in brackets.
bool HasIdlAttributeList(std::string_view text)
{
    return AnyFound(text, "[", [text](size_t at) {
        const std::string_view before = BeforeBlanks(text, at);
        if (!before.empty() && std::string_view("\n(,").find(before.back()) == std::string_view::npos)
            return false;
        const size_t close = text.find_first_of("]\n", at);
        if (close == std::string_view::npos || text[close] != ']')
            return false;
        const std::string_view list = text.substr(at + 1, close - at - 1);
        const std::string_view first = Trimmed(list.substr(0, list.find_first_of(",(")));
        const size_t next = text.find_first_not_of(" \t", close + 1);
        return std::find(kIdlListWords.begin(), kIdlListWords.end(), first) != kIdlListWords.end() &&
               next != std::string_view::npos && IsWordStart(static_cast<unsigned char>(text[next]));
    });
}

// UNO's and CORBA's modules, "module com { module sun {". (Ruby's modules take no brace, and
// TypeScript's old ones hold types, which IsIdl looks for.)
bool OpensModule(std::string_view line)
{
    if (!line.starts_with("module "))
        return false;
    line = Trimmed(line.substr(7));
    const size_t end = std::find_if_not(line.begin(), line.end(),
                                        [](char c) { return IsWordPart(static_cast<unsigned char>(c)); }) -
                       line.begin();
    return end > 0 && Trimmed(line.substr(end)).starts_with('{');
}

// An include, import or guard that names a definition ("#include <X.idl>", "import \"X.idl\";",
// "#define __X_idl__").
bool NamesDefinition(std::string_view line)
{
    const bool names =
        line.find(".idl") != std::string_view::npos || line.find("_idl__") != std::string_view::npos;
    return names && (line.starts_with("#include") || line.starts_with("#ifndef") ||
                     line.starts_with("#define") || line.starts_with("import "));
}

// An interface whose base is named with a scope, "interface XText : ::org::example::XBase", as
// UNO and CORBA write it: C# names its bases with ".", Java and TypeScript after "extends".
bool InheritsScopedInterface(std::string_view line)
{
    if (!line.starts_with("interface ") || line.starts_with("interface class "))
        return false;
    const size_t colon = line.find(" : ");
    return colon != std::string_view::npos && line.find("::", colon + 3) != std::string_view::npos;
}

bool IsIdl(std::string_view text)
{
    return CountIdlSigns(text, kIdlDeclarations) > 0 || CountIdlSigns(text, kIdlAttributes) >= 2 ||
           HasIdlAttributeList(text) || AnyLine(text, NamesDefinition) ||
           AnyLine(text, InheritsScopedInterface) ||
           (AnyLine(text, OpensModule) && !HasTypeSign(CodeOnly(text)));
}

// start is in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(),
                      [](char s, char t) { return s == ToLower(t); });
}

// Visual Basic's statements, in any case: a line that opens with a declaration or ends a block
// (not with ";", as SQL's "END IF;"), or one that uses the scripting host's objects.
constexpr std::array<std::string_view, 5> kVbLineStarts = {"dim ", "end sub", "end function",
                                                           "end if", "end with"};
constexpr std::array<std::string_view, 2> kVbObjects = {"wscript.", "createobject(\""};

bool IsVisualBasicLine(std::string_view line)
{
    const auto startsWith = [line](std::string_view start) { return StartsWithNoCase(line, start); };
    if (!line.empty() && line.back() != ';' &&
        std::any_of(kVbLineStarts.begin(), kVbLineStarts.end(), startsWith))
        return true;
    for (size_t at = 0; at < line.size(); ++at)
        if (std::any_of(kVbObjects.begin(), kVbObjects.end(), [line, at](std::string_view object) {
                return StartsWithNoCase(line.substr(at), object);
            }))
            return true;
    return false;
}

// A module definition's exports cut from their middle, one a line: "GetProcAddress",
// "napi_open @12", "DllMain PRIVATE". A line of one word is prose's too, so most of the names
// must be a symbol's, words joined by "_" or a capital, or with a digit or an ordinal.
constexpr std::array<std::string_view, 4> kExportFlags = {"PRIVATE", "DATA", "NONAME", "CONSTANT"};

struct ExportLine
{
    bool bName = false;   // a name, with an ordinal or flags after it
    bool bSymbol = false; // one no prose has
};

ExportLine ReadExportLine(std::string_view line)
{
    ExportLine read;
    size_t end = 0;
    while (end < line.size() && (IsWordPart(static_cast<unsigned char>(line[end])) || line[end] == '@'))
        ++end;
    const std::string_view name = line.substr(0, end);
    if (name.empty() || !IsWordStart(static_cast<unsigned char>(name[0])))
        return read;
    for (std::string_view rest = Trimmed(line.substr(end)); !rest.empty();)
    {
        const std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
        rest = Trimmed(rest.substr(word.size()));
        const bool ordinal = word.size() > 1 && word[0] == '@' &&
                             std::all_of(word.begin() + 1, word.end(),
                                         [](char c) { return IsDigit(static_cast<unsigned char>(c)); });
        if (!ordinal && std::find(kExportFlags.begin(), kExportFlags.end(), word) == kExportFlags.end())
            return read;
    }
    read.bName = true;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool capital = c >= 'A' && c <= 'Z' && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z';
        const bool joined = i > 0 && (c == '_' || capital);
        read.bSymbol = read.bSymbol || joined || IsDigit(c) || c == '@';
    }
    read.bSymbol = read.bSymbol || name.size() < line.size();
    return read;
}

bool IsExportList(std::string_view text)
{
    int lines = 0;
    int symbols = 0;
    while (!text.empty())
    {
        const std::string_view line = TakeLine(text);
        if (line.empty() || line.starts_with(';'))
            continue;
        const ExportLine read = ReadExportLine(line);
        if (!read.bName)
            return false;
        ++lines;
        symbols += read.bSymbol ? 1 : 0;
    }
    return lines >= 3 && symbols * 3 >= lines * 2;
}

// SQL's statements, in any case, where the scores see no code or a script's: rows of data
// ("INSERT INTO t VALUES (3157, '0 25 24');") and documentation ("COMMENT ON FUNCTION f(g) IS
// '...';") read like text or JavaScript to them. Prose may open a line with these words and end
// it with ";", but not twice; a script's queries are in its strings.
constexpr std::array<std::string_view, 14> kSqlStatementStarts = {
    "insert into ", "delete from ", "create table ", "alter table ", "drop table ",
    "create index ", "drop index ", "create view ", "drop view ", "create function ",
    "drop function ", "create or replace ", "comment on ", "drop trigger "};

bool IsSqlStatement(std::string_view line)
{
    return line.ends_with(';') &&
           std::any_of(kSqlStatementStarts.begin(), kSqlStatementStarts.end(),
                       [line](std::string_view start) { return StartsWithNoCase(line, start); });
}

// SQL's comment line ("-- EPSG 4326", "--"), which no script writes: a decrement has no blank
// after it.
bool IsSqlComment(std::string_view line)
{
    return line == "--" || line.starts_with("-- ");
}

// Signs of C#, Java and their kin that C and C++ never write: a declaration opened by an access
// modifier ("public static void Main()", not C++'s "public:" or "public slots:"), a property's
// "{ get;", a "foreach (var item in items)" (not Qt's "foreach (item, items)"), the operators
// "x?.y" and "??", "nameof(" and "out var".
constexpr std::array<std::string_view, 4> kManagedWords = {"{ get;", "??", "nameof(", "out var "};
constexpr std::array<std::string_view, 4> kAccessModifiers = {"public ", "private ", "protected ",
                                                              "internal "};

bool DeclaresAfterModifier(std::string_view line)
{
    const std::string_view modifier = OpeningWord(line, kAccessModifiers);
    if (modifier.empty())
        return false;
    const std::string_view rest = Trimmed(line.substr(modifier.size()));
    const size_t blank = rest.find_first_of(" \t");
    return blank != std::string_view::npos && rest.back() != ':' &&
           IsWordPart(static_cast<unsigned char>(Trimmed(rest.substr(blank)).front()));
}

// C#'s "foreach (var item in items)": Qt's is "foreach (item, items)", PHP's "foreach ($items as $item)".
bool IsForEachIn(std::string_view line)
{
    return line.starts_with("foreach (") && line.find(" in ") != std::string_view::npos;
}

bool IsPhpForEach(std::string_view line)
{
    return line.starts_with("foreach (") && line.find(" as ") != std::string_view::npos;
}

// PHP's "array(…)" (not a method's "->array(", nor NumPy's "np.array("), and a statement that
// assigns to a variable of PHP's ("$items = …;", "$html .= $row;"), which neither the scripts
// nor Ruby write; not in code that declares as scripts do (three.js has a function "array"),
// nor beside jQuery's "$(", which PHP never writes.
constexpr std::array<std::string_view, 3> kScriptDeclarations = {"const ", "let ", "var "};

bool DeclaresAsScripts(std::string_view line)
{
    return StartsWithAny(line, kScriptDeclarations);
}

bool AssignsPhpVariable(std::string_view line)
{
    if (!line.starts_with('$') || !line.ends_with(';'))
        return false;
    size_t end = 1;
    while (end < line.size() && IsWordPart(static_cast<unsigned char>(line[end])))
        ++end;
    const std::string_view rest = Trimmed(line.substr(end));
    const bool assigns = rest.starts_with('=') && !rest.starts_with("==") && !rest.starts_with("=>");
    return end > 1 && (assigns || rest.starts_with(".=") || rest.starts_with("[] ="));
}

bool HasPhpSign(std::string_view code)
{
    if (AnyLine(code, DeclaresAsScripts) || code.find("$(") != std::string_view::npos)
        return false;
    const bool array = AnyFound(code, "array(", [code](size_t at) {
        return at == 0 || (!IsWordPart(static_cast<unsigned char>(code[at - 1])) &&
                           std::string_view(".>$").find(code[at - 1]) == std::string_view::npos);
    });
    return array || AnyLine(code, AssignsPhpVariable);
}

bool HasManagedSign(std::string_view text)
{
    if (CountFound(text, kManagedWords) > 0)
        return true;
    // "x?.y", not "c ?.5 : 1"
    if (AnyFound(text, "?.", [text](size_t at) {
            return at > 0 && at + 2 < text.size() && IsWordPart(static_cast<unsigned char>(text[at - 1])) &&
                   IsWordStart(static_cast<unsigned char>(text[at + 2]));
        }))
        return true;
    return AnyLine(text,
                   [](std::string_view line) { return DeclaresAfterModifier(line) || IsForEachIn(line); });
}

// C#'s own among code that reads like Java or JavaScript: "await", expression arrows ("=>";
// Java's are "->"), "??", "?." and a namespace, which the scripts have too, and "using (",
// interpolated strings, properties, "foreach (… in" and "using System". (Java may name a
// variable "is" or "string".)
constexpr std::array<std::string_view, 9> kCSharpWords = {
    "await ", " => ", "??", "?.", "namespace ", "using (", "$\"", "{ get;", "using System"};
constexpr size_t kCSharpWordsOfScripts = 5; // the first ones

// C#'s own beside Java's: a type test ("ex is FileNotFoundException)"), which in Java would be a
// variable named "is" before a name, and a declaration with the lowercase "string" type
// ("(string path, int n)", "string name = …"), which Java spells "String". TypeScript's type
// guards ("s is Shape") and its "string" are the scripts', so only against Java.
bool TestsTypeWithIs(std::string_view code)
{
    return AnyFound(code, " is ", [code](size_t at) {
        return at > 0 && IsWordPart(static_cast<unsigned char>(code[at - 1])) && at + 4 < code.size() &&
               code[at + 4] >= 'A' && code[at + 4] <= 'Z';
    });
}

bool DeclaresLowercaseString(std::string_view code)
{
    return AnyFound(code, "string ", [code](size_t at) {
        if (at > 0 && (IsWordPart(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '.'))
            return false;
        size_t end = at + 7;
        const size_t name = end;
        while (end < code.size() && IsWordPart(static_cast<unsigned char>(code[end])))
            ++end;
        const std::string_view after = Trimmed(code.substr(end, 2));
        return end > name && (after.starts_with(',') || after.starts_with(')') ||
                              after.starts_with('=') || after.starts_with(';'));
    });
}

// A cast to a pointer ("(byte*)address"), which Java has not.
bool CastsToPointer(std::string_view code)
{
    return AnyFound(code, "*)", [code](size_t at) {
        return at > 0 && IsWordPart(static_cast<unsigned char>(code[at - 1]));
    });
}

// Methods called by names in PascalCase (".LoadFrom(", ".WriteLine("), as C# names them: two at
// least and half the calls. Java's are in camelCase.
bool CallsPascalCaseMethods(std::string_view code)
{
    int calls = 0;
    int pascal = 0;
    for (size_t at = code.find('.'); at != std::string_view::npos; at = code.find('.', at + 1))
    {
        size_t end = at + 1;
        while (end < code.size() && IsWordPart(static_cast<unsigned char>(code[end])))
            ++end;
        if (end == at + 1 || end == code.size() || code[end] != '(' ||
            !IsWordStart(static_cast<unsigned char>(code[at + 1])))
            continue;
        ++calls;
        pascal += code[at + 1] >= 'A' && code[at + 1] <= 'Z' ? 1 : 0;
    }
    return pascal >= 2 && pascal * 2 >= calls;
}

bool HasCSharpSign(std::string_view code, bool script)
{
    return CountFound(code, std::span(kCSharpWords).subspan(script ? kCSharpWordsOfScripts : 0)) > 0 ||
           AnyLine(code, IsForEachIn) ||
           (!script && (TestsTypeWithIs(code) || DeclaresLowercaseString(code) ||
                        CallsPascalCaseMethods(code) || CastsToPointer(code)));
}

// A field declared without PHP's "$" ("public static int Count = 0;"): PHP's properties always
// carry one, its methods say "function" and its constants "const".
bool DeclaresFieldWithoutSigil(std::string_view line)
{
    return DeclaresAfterModifier(line) && line.find('$') == std::string_view::npos &&
           line.find("function") == std::string_view::npos && line.find("const ") == std::string_view::npos &&
           (line.ends_with(';') || line.find(" = ") != std::string_view::npos);
}

// A line of code that ends with ";", which gofmt never leaves: code that reads like Go but has
// one is C's or C++'s, Go's nearest kin.
bool EndsAStatement(std::string_view line)
{
    return line.ends_with(';');
}

// Java's "import java.util.List;" or "package org.example;": Kotlin's end without ";", and
// JavaScript's name a quoted module.
bool IsJavaImport(std::string_view line)
{
    if (!line.ends_with(';') || !(line.starts_with("import ") || line.starts_with("package ")))
        return false;
    line = line.substr(line.find(' ') + 1);
    if (line.starts_with("static "))
        line.remove_prefix(7);
    line.remove_suffix(1);
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return IsWordPart(static_cast<unsigned char>(c)) || c == '.' || c == '*';
    });
}

// C++'s own in code that C, C# or a script could also be: a scope ("std::", "Widget::paint",
// C++/CLI's "System::String"; not C#'s "global::"), a standard header without ".h" ("#include
// <vector>"), a member function that keeps its object ("int size() const {"), a template or an
// access specifier opening a line.
bool IncludesStandardHeader(std::string_view line)
{
    if (!line.starts_with('#'))
        return false;
    line = Trimmed(line.substr(1));
    if (!line.starts_with("include"))
        return false;
    line = Trimmed(line.substr(7));
    const size_t close = line.find('>');
    return line.starts_with('<') && close != std::string_view::npos &&
           line.substr(0, close).find('.') == std::string_view::npos;
}

bool IsCppLine(std::string_view line)
{
    if (IncludesStandardHeader(line) || line == "public:" || line == "private:" || line == "protected:" ||
        line.starts_with("template <") || line.starts_with("template<"))
        return true;
    return AnyFound(line, ") const", [line](size_t at) {
        return at + 7 == line.size() || !IsWordPart(static_cast<unsigned char>(line[at + 7]));
    });
}

bool HasCppSign(std::string_view code)
{
    const bool scope =
        AnyFound(code, "::", [code](size_t at) { return !code.substr(0, at).ends_with("global"); });
    return scope || AnyLine(code, IsCppLine);
}

// A variable declared with a type, as C and its kin declare it and the scripts never do: a loop's
// counter ("for (int i = 0;", "for (size_t k = 0;") or a line's ("const int hour = …;", "int sec;").
constexpr std::array<std::string_view, 5> kDeclaredTypes = {"int ", "unsigned ", "long ", "size_t ",
                                                            "auto "};

// Whether the text opens with one of the types and a name ("int i", not a variable named so, as
// in "const int = …").
bool OpensWithTypedName(std::string_view text)
{
    const std::string_view type = OpeningWord(text, kDeclaredTypes);
    return !type.empty() && type.size() < text.size() &&
           IsWordStart(static_cast<unsigned char>(text[type.size()]));
}

bool DeclaresTypedVariable(std::string_view line)
{
    const size_t open = line.find("for (");
    if (open != std::string_view::npos)
        return OpensWithTypedName(line.substr(open + 5));
    if (line.starts_with("const "))
        line.remove_prefix(6);
    return OpensWithTypedName(line) && line.ends_with(';');
}

// The best of the classes whose names keep takes.
template <typename Keep> int BestAmong(const Scores& scores, Keep keep)
{
    int best = -1;
    for (int i = 0; i < kGuessLanguageCount; ++i)
        if (keep(std::string_view(kGuessLanguages[i])) &&
            (best < 0 || scores.an[static_cast<size_t>(i)] > scores.an[static_cast<size_t>(best)]))
            best = i;
    return best;
}

// Nothing but JSON's tokens, with a key or in an array: data, though JavaScript could hold it.
bool IsJson(std::string_view text)
{
    bool structured = text.front() == '[';
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (IsSpace(static_cast<unsigned char>(c)) || c == '{' || c == '}' || c == '[' ||
            c == ']' || c == ',' || c == ':')
        {
            structured = structured || c == ':';
            ++i;
        }
        else if (c == '"')
        {
            for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i)
                i += text[i] == '\\' ? 1 : 0;
            if (i >= text.size() || text[i] != '"')
                return false;
            ++i;
        }
        else if (IsDigit(static_cast<unsigned char>(c)) || c == '-')
        {
            while (i < text.size() && (IsDigit(static_cast<unsigned char>(text[i])) ||
                                       std::string_view("+-.eE").find(text[i]) != std::string_view::npos))
                ++i;
        }
        else
        {
            size_t end = i;
            while (end < text.size() && IsWordPart(static_cast<unsigned char>(text[end])))
                ++end;
            const std::string_view word = text.substr(i, end - i);
            if (word != "true" && word != "false" && word != "null")
                return false;
            i = end;
        }
    }
    return structured;
}

// Elements only HTML has; without one, markup is XML.
constexpr std::array<std::string_view, 22> kHtmlSigns = {
    "<!DOCTYPE html", "<!doctype html", "<html", "<head", "<body", "<div", "<span", "<p>", "<p ",
    "<a ", "<br", "<table", "<td", "<tr", "<li", "<ul", "<img ", "<meta ", "<link ", "<script",
    "<h1", "<h2"};

// Which of a text's lines, each trimmed and taken in order, are a block comment's: from a line
// that opens with "/*" to the one that closes it, and in a text cut from inside a comment those
// up to its end. ("/*" inside a line may be XPath's "/*/@lang".)
class BlockComments
{
public:
    explicit BlockComments(std::string_view text) : m_bInside(CommentCutEnd(text) > 0) {}

    bool Holds(std::string_view line)
    {
        if (!m_bInside && !line.starts_with("/*"))
            return false;
        m_bInside = line.find("*/") == std::string_view::npos;
        return true;
    }

private:
    bool m_bInside;
};

// Whether a tag opens or closes on the line, "<p" or "</p".
bool HasTag(std::string_view line)
{
    return AnyFound(line, "<", [line](size_t at) {
        return at + 1 < line.size() &&
               (line[at + 1] == '/' || IsWordStart(static_cast<unsigned char>(line[at + 1])));
    });
}

// Markup inside block comments only ("/** <p>Returns the caret's offset.</p> */"): code
// documented in HTML, which a page never is.
bool MarksUpOnlyComments(std::string_view text)
{
    BlockComments comments(text);
    bool marked = false;
    while (!text.empty())
    {
        const std::string_view line = TakeLine(text);
        const bool comment = comments.Holds(line);
        if (HasTag(line))
        {
            if (!comment)
                return false;
            marked = true;
        }
    }
    return marked;
}

// How many lines of the text have the shape of a YAML entry or of a CSS property.
struct LineShapes
{
    int nLines = 0;       // not blank, no comment
    int nYaml = 0;        // "- item", "key:" or "key: value"
    int nCss = 0;         // "property: value;"
    int nHyphenated = 0;  // of them, "font-size: 1em;": no script's name has a hyphen
    int nStatements = 0;  // ending in ";" or "{": no YAML
    int nSentences = 0;   // of the YAML ones, those whose value is words of prose
};

bool IsKeyPart(unsigned char c)
{
    return IsWordPart(c) || c == '.' || c == '/' || c == '-' || c == '@' || c == '$';
}

// A YAML block scalar's indicator: "|" or ">", maybe with a chomping "-" or "+" and an
// indentation digit.
bool IsBlockScalar(std::string_view value)
{
    return !value.empty() && (value.front() == '|' || value.front() == '>') && value.size() <= 3 &&
           std::all_of(value.begin() + 1, value.end(), [](char c) {
               return c == '-' || c == '+' || IsDigit(static_cast<unsigned char>(c));
           });
}

// Three words or more, the first a letter's: a changelog's "- Fix the build on IRIX" or a
// shortlog's "config: move the parser", not YAML's data ("- 3.11", "- [a, b]", "- name: x").
bool IsSentence(std::string_view value)
{
    return !value.empty() && ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z')) &&
           std::count(value.begin(), value.end(), ' ') >= 2 && value.find(": ") == std::string_view::npos;
}

// A CSS property's name: lower case, digits and hyphens, as "--gap-2".
bool IsPropertyName(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || c == '-' || IsDigit(static_cast<unsigned char>(c));
    });
}

LineShapes ShapesOf(std::string_view text)
{
    LineShapes shapes;
    size_t blockIndent = std::string_view::npos; // the indentation of the key opening a block scalar
    BlockComments comments(text);
    while (!text.empty())
    {
        const size_t indent = text.find_first_not_of(" \t");
        const std::string_view line = TakeLine(text);
        if (line.empty() || line.front() == '#')
            continue;
        if (comments.Holds(line))
            continue; // as CSS's documentation
        if (blockIndent != std::string_view::npos && indent > blockIndent)
            continue; // the block scalar's text, which may read like anything
        blockIndent = std::string_view::npos;
        ++shapes.nLines;
        const char last = line.back();
        if (last == ';' || last == '{')
            ++shapes.nStatements;
        size_t key = line.front() == '"' || line.front() == '\'' ? 1 : 0;
        const size_t keyStart = key;
        while (key < line.size() && IsKeyPart(static_cast<unsigned char>(line[key])))
            ++key;
        const bool quoted = keyStart == 1 && key < line.size() && line[key] == line.front();
        const size_t colon = key + (quoted ? 1 : 0);
        const bool keyLine = key > keyStart && colon < line.size() && line[colon] == ':' &&
                             (colon + 1 == line.size() || line[colon + 1] == ' ');
        const bool item = line.starts_with("- ") || line == "-";
        if (item || (keyLine && last != ',' && last != '(' && last != ';' && last != '{'))
        {
            ++shapes.nYaml;
            if (IsSentence(Trimmed(line.substr(item ? 1 : colon + 1))))
                ++shapes.nSentences;
        }
        if (keyLine && IsBlockScalar(Trimmed(line.substr(colon + 1))))
            blockIndent = indent;
        const bool property = keyStart == 0 && keyLine && IsPropertyName(line.substr(0, key));
        if (property && last == ';')
        {
            ++shapes.nCss;
            if (line.substr(0, key).find('-') != std::string_view::npos)
                ++shapes.nHyphenated;
        }
    }
    return shapes;
}

// How many classes score above the class of name.
int RankOf(const Scores& scores, std::string_view name)
{
    const int64_t score = scores.an[static_cast<size_t>(FindGuessClass(name))];
    return static_cast<int>(
        std::count_if(scores.an.begin(), scores.an.end(), [score](int64_t s) { return s > score; }));
}

// An entry of PHP's arrays or Ruby's hashes, "'key' => value", its key opening a line or
// following "(", "[" or ",": JavaScript's arrows take no string (TypeScript's "x is 'a' =>"
// follows a word), nor has JSON an arrow. Of the table's languages only PHP and Ruby write it.
bool HasStringKeyArrow(std::string_view code)
{
    // The strings are emptied: a key is '' or "", or a character ('a'), maybe aligned with blanks.
    return AnyFound(code, "=>", [code](size_t at) {
        const std::string_view key = BeforeBlanks(code, at);
        if (key.size() < 2 || (key.back() != '\'' && key.back() != '"'))
            return false;
        const size_t open = key.find_last_of(key.back() == '"' ? "\"\n" : "'\n", key.size() - 2);
        if (open == std::string_view::npos || key[open] != key.back())
            return false;
        const std::string_view before = BeforeBlanks(key, open);
        return before.empty() || std::string_view("\n([,").find(before.back()) != std::string_view::npos;
    });
}

// A member reached by "->" ("$post->ID", "node->next"), which PHP, C, C++ and Rust write and the
// scripts never: their "i-->0" is a decrement.
bool HasMemberArrow(std::string_view code)
{
    return AnyFound(code, "->", [code](size_t at) {
        return at + 2 < code.size() &&
               (IsWordStart(static_cast<unsigned char>(code[at + 2])) || code[at + 2] == '$');
    });
}

bool IsScript(std::string_view name)
{
    return name == "javascript" || name == "typescript" || name == "tsx";
}

// A script's own among code that reads like C# or Java: a string in single quotes ("''" once
// emptied: theirs hold one character) and an optional call ("onPress?.(e)"; C#'s "?." takes a
// member or an index).
bool HasScriptSign(std::string_view code)
{
    return code.find("''") != std::string_view::npos || code.find("?.(") != std::string_view::npos;
}

// A module's import or export ("import type { A } from './a';", "export interface Props {"),
// which only JavaScript and its kin write; a shell's "export NAME=value" declares no name, and
// Go's "import \"fmt\"" takes no "from".
constexpr std::array<std::string_view, 13> kExportedDeclarations = {
    "type ", "interface ", "declare ", "default ", "const ", "let ", "function ", "class ",
    "enum ", "abstract ", "async ", "{", "* from "};

bool IsModuleLine(std::string_view line)
{
    if (line.starts_with("import "))
        return line.find(" from '") != std::string_view::npos ||
               line.find(" from \"") != std::string_view::npos;
    return line.starts_with("export ") && StartsWithAny(line.substr(7), kExportedDeclarations);
}

// An ambient declaration ("declare const x: number;", "export declare function f(): void;"),
// the stuff of declaration files, which are TypeScript's (".d.ts"), never TSX's.
constexpr std::array<std::string_view, 12> kAmbientDeclarations = {
    "const ", "let ", "var ", "function ", "class ", "abstract ", "module ", "namespace ",
    "global ", "enum ", "type ", "interface "};

bool IsAmbientDeclaration(std::string_view line)
{
    if (line.starts_with("export "))
        line.remove_prefix(7);
    if (!line.starts_with("declare "))
        return false;
    return StartsWithAny(line.substr(8), kAmbientDeclarations);
}

// JavaScript, TypeScript or TSX, by their signs in the code: an element makes TSX (or JSX in
// JavaScript, where no type sign or score says otherwise), a type sign TypeScript or, where the
// scores say so, TSX; with neither, JavaScript unless the scores put one of the others well
// ahead. Most of a .tsx file holds no element and some of a .ts file no type: the three grammars
// highlight such code the same.
// How far, a matched feature's worth, the scores must put TypeScript or TSX ahead of JavaScript
// to name code without a type sign or an element.
constexpr int kTypedLead = 2;

int JavaScriptKind(std::string_view code, const Scores& scores, int best)
{
    const int javaScript = FindGuessClass("javascript");
    const int typeScript = FindGuessClass("typescript");
    const int tsx = FindGuessClass("tsx");
    const bool typed = HasTypeSign(code);
    if (HasJsx(code))
        return typed || best != javaScript ? tsx : javaScript;
    if (AnyLine(code, IsAmbientDeclaration) || HasTypeAssertion(code))
        return typeScript;
    const int typedKind = scores.an[tsx] > scores.an[typeScript] ? tsx : typeScript;
    const bool typedAhead = scores.an[typedKind] - scores.an[javaScript] >
                            kTypedLead * (scores.nMatched + 1);
    return typed || typedAhead ? typedKind : javaScript;
}

// A commit's or a mail's header ("commit 3b14…", "Author: Ann <ann@example.org>", "Date: …"),
// maybe with the message indented under it, as a changelog written by git holds them.
constexpr std::array<std::string_view, 8> kHeaderKeys = {
    "commit ", "Author: ", "Date: ", "Merge: ", "From: ", "To: ", "Subject: ", "Signed-off-by: "};

bool IsCommitLog(std::string_view text)
{
    bool header = false;
    while (!text.empty())
    {
        const bool indented = text.front() == ' ' || text.front() == '\t';
        const std::string_view line = TakeLine(text);
        if (line.empty())
            continue;
        if (StartsWithAny(line, kHeaderKeys))
            header = true;
        else if (!indented || !header)
            return false;
    }
    return header;
}

// The class the markers settle on, or best when they settle nothing.
int ApplyMarkers(std::string_view text, const Scores& scores, int best)
{
    const std::string_view name = kGuessLanguages[best];
    if (name != kNoCode && IsCommitLog(text))
        return FindGuessClass(kNoCode);
    if (name != "idl" && IsIdl(text))
        return FindGuessClass("idl");
    if (name != "vb" && RankOf(scores, "vb") < kSignRank && AnyLine(text, IsVisualBasicLine))
        return FindGuessClass("vb");
    if (name == "cpp" || name == "c")
    {
        const std::string code = CodeOnly(text);
        if (HasManagedSign(code))
        {
            const bool noPhp = AnyLine(code, DeclaresFieldWithoutSigil);
            return BestAmong(scores, [noPhp](std::string_view other) {
                return other != "cpp" && other != "c" && (other != "php" || !noPhp);
            });
        }
        if (name == "c" && HasCppSign(code))
            return FindGuessClass("cpp");
    }
    if (name == "go" && AnyLine(CodeOnly(text), EndsAStatement))
        return BestAmong(scores, [](std::string_view other) { return other == "cpp" || other == "c"; });
    if (name == kNoCode && IsExportList(text))
        return FindGuessClass("def");
    if (name == kNoCode && CountLines(text, IsSqlStatement) >= 2)
        return FindGuessClass("sql");
    if (name == "php" && AnyLine(CodeOnly(text), DeclaresFieldWithoutSigil))
        return BestAmong(scores, [](std::string_view other) { return other != "php"; });
    if (name == "csharp" || name == "java")
    {
        const std::string code = CodeOnly(text);
        if (HasScriptSign(code))
            return JavaScriptKind(code, scores, BestAmong(scores, IsScript));
        if (name == "java" && HasCSharpSign(code, false))
            return FindGuessClass("csharp");
        if (name == "csharp" && HasCppSign(code))
            return FindGuessClass("cpp");
    }
    if (name == "kotlin" && AnyLine(text, IsJavaImport))
        return FindGuessClass("java");
    if (name != "json" && IsJson(Trimmed(text)))
        return FindGuessClass("json");
    if ((name == "html" || name == "xml") && MarksUpOnlyComments(text))
        return BestAmong(scores, [](std::string_view other) {
            return other != "html" && other != "xml" && other != kNoCode;
        });
    if (name == "html" && CountFound(text, kHtmlSigns) == 0)
        return FindGuessClass("xml");
    const LineShapes shapes = ShapesOf(text);
    // A changelog's entries, or a shortlog's, have YAML's shape, but the scores see no code.
    if (name != "json" && name != "yaml" && shapes.nLines >= 3 && shapes.nStatements == 0 &&
        shapes.nYaml * 5 >= shapes.nLines * 4 && !(name == kNoCode && shapes.nSentences * 2 >= shapes.nYaml))
        return FindGuessClass("yaml");
    // JavaScript's objects end their entries with ","; TypeScript's members end with ";" too, but
    // have no hyphen and come with type signs, nor have SQL's comments ("-- note") a colon right
    // after their first word. One such line alone, as among documentation, is no stylesheet.
    const bool cssShaped = shapes.nCss >= 2 && shapes.nCss * 10 >= shapes.nLines * 3;
    const bool hyphenated = shapes.nHyphenated > 0 &&
                            (name == "typescript" || name == "tsx" || name == "sql");
    if (cssShaped && ((name == "javascript" && !HasTypeSign(CodeOnly(text))) || hyphenated))
        return FindGuessClass("css");
    // Another language's code whose lines import or export as a module does is a script's.
    const bool moduleLines = IsCode(name) && !IsScript(name) && name != "json" && name != "html" &&
                             name != "xml" && AnyLine(text, IsModuleLine);
    if (!IsScript(name) && !moduleLines && name != "json" && name != "ruby")
        return best;
    const std::string code = CodeOnly(text);
    const bool script = IsScript(name) || (moduleLines && AnyLine(code, IsModuleLine));
    if ((script || name == "ruby") && HasPhpSign(code))
        return FindGuessClass("php");
    if (script && (CountLines(code, IsSqlStatement) >= 2 || AnyLine(code, IsSqlComment)))
        return FindGuessClass("sql");
    if (script && AnyLine(code, IsPhpForEach))
        return FindGuessClass("php");
    if (script && HasMemberArrow(code))
        return BestAmong(scores, [](std::string_view other) { return !IsScript(other); });
    if (script && HasCSharpSign(code, true))
        return FindGuessClass("csharp");
    if (script && HasCppSign(code))
        return FindGuessClass("cpp");
    if (script && AnyLine(code, DeclaresTypedVariable))
        return BestAmong(scores, [](std::string_view other) {
            return other == "cpp" || other == "c" || other == "java" || other == "csharp";
        });
    if ((script || name == "json") && HasStringKeyArrow(code))
        return BestAmong(scores, [](std::string_view other) { return other == "php" || other == "ruby"; });
    return script ? JavaScriptKind(code, scores, best) : best;
}
} // namespace

LanguageGuess GuessLanguage(std::string_view text, std::string_view previous)
{
    LanguageGuess guess;
    const std::string_view trimmed = Trimmed(text.substr(0, kGuessReadLimit));
    if (trimmed.empty() ||
        (std::none_of(trimmed.begin(), trimmed.end(),
                      [](char c) { return IsSpace(static_cast<unsigned char>(c)); }) &&
         IsPlainWord(trimmed)))
    {
        guess.strLanguage = guess.strBest = kNoCode;
        return guess;
    }
    const Scores scores = Score(Features(text));
    int best = 0;
    int second = 1;
    for (int i = 1; i < kGuessLanguageCount; ++i)
    {
        if (scores.an[i] > scores.an[best])
        {
            second = best;
            best = i;
        }
        else if (i != best && scores.an[i] > scores.an[second])
            second = i;
    }
    const int marked = ApplyMarkers(text.substr(0, kGuessReadLimit), scores, best);
    guess.strBest = kGuessLanguages[marked];
    // A marker is sure of its answer; the scores' best is then the runner-up.
    guess.strRunnerUp = kGuessLanguages[marked == best ? second : best];
    guess.bClose = marked == best && static_cast<double>(scores.an[best] - scores.an[second]) <
                                         kGuessCloseMargin * (scores.nMatched + 1);
    const bool previousWins = guess.bClose && previous == guess.strRunnerUp &&
                              IsCode(previous) && IsCode(guess.strBest);
    guess.strLanguage = previousWins ? guess.strRunnerUp : guess.strBest;
    return guess;
}
