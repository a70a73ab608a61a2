#include "engine/GuessFeatures.h"

#include "engine/CharClasses.h"

#include <algorithm>
#include <array>
#include <string>

// Each line is cut into tokens: a word (its first kMaxWord bytes), any number as "0", or a run
// of up to three other characters. A token's shape stands for every token of its kind: "W" a
// word in PascalCase, "U" one in capitals, "w" another word; a number or punctuation is its own
// shape. The features of a text are its tokens, neighbouring pairs of tokens and of a token and
// a shape, each line's first and last token and the shapes of its first three and last two, its
// indentation with its first token, and the text's number of lines.
namespace
{
constexpr size_t kMaxWord = 24;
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

bool IsUpper(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsLower(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

std::string_view Shape(std::string_view token)
{
    const auto first = static_cast<unsigned char>(token.front());
    if (!IsWordStart(first))
        return token;
    if (token.size() > 1 && std::all_of(token.begin(), token.end(), [](char c) {
            return !IsLower(static_cast<unsigned char>(c));
        }))
        return "U";
    return IsUpper(first) ? "W" : "w";
}

// Collects the hashes of features, each a kind and its parts joined by spaces (FNV-1a).
class CFeatureSink
{
public:
    template <class... Parts> void Add(char kind, const Parts&... parts)
    {
        uint32_t hash = Fnv(2166136261u, std::string_view(&kind, 1));
        bool first = true;
        ((hash = Fnv(first ? hash : Fnv(hash, " "), parts), first = false), ...);
        m_hashes.push_back(hash);
    }

    std::vector<uint32_t> Take()
    {
        std::sort(m_hashes.begin(), m_hashes.end());
        m_hashes.erase(std::unique(m_hashes.begin(), m_hashes.end()), m_hashes.end());
        return std::move(m_hashes);
    }

private:
    static uint32_t Fnv(uint32_t hash, std::string_view bytes)
    {
        for (const char c : bytes)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash;
    }

    std::vector<uint32_t> m_hashes;
};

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

// "t" for a tab, "s" for spaces, "" for none.
std::string_view Indentation(std::string_view line)
{
    if (line.starts_with('\t'))
        return "t";
    return line.starts_with(' ') ? "s" : "";
}

// The number of lines with a token, in a few ranges.
std::string_view LineCount(int lines)
{
    constexpr std::array<std::string_view, 6> kRanges = {"0", "1", "2", "3-4", "5-9", "10+"};
    return kRanges[lines >= 10 ? 5 : lines >= 5 ? 4 : lines >= 3 ? 3 : static_cast<size_t>(lines)];
}

void AddLine(std::string_view line, const std::vector<std::string_view>& tokens, CFeatureSink& sink)
{
    const size_t n = tokens.size();
    const auto shape = [&tokens, n](size_t i) { return i < n ? Shape(tokens[i]) : ""; };
    sink.Add('s', tokens.front());
    sink.Add('e', tokens.back());
    sink.Add('f', tokens.front(), tokens.back());
    sink.Add('i', Indentation(line), tokens.front());
    sink.Add('p', shape(0), shape(1), shape(2));
    if (n > 1)
        sink.Add('q', shape(n - 2), shape(n - 1));
    for (size_t i = 0; i < n; ++i)
    {
        sink.Add('u', tokens[i]);
        if (i + 1 == n)
            continue;
        sink.Add('b', tokens[i], tokens[i + 1]);
        sink.Add('r', tokens[i], shape(i + 1));
        sink.Add('l', shape(i), tokens[i + 1]);
    }
}
} // namespace

std::vector<uint32_t> GuessFeatures(std::string_view text)
{
    CFeatureSink sink;
    std::vector<std::string_view> tokens;
    text = text.substr(0, kGuessFeatureLimit);
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    int lines = 0;
    while (true)
    {
        const size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        Tokenize(line, tokens);
        if (!tokens.empty())
        {
            AddLine(line, tokens, sink);
            ++lines;
        }
        if (newline == std::string_view::npos)
            break;
        text.remove_prefix(newline + 1);
    }
    sink.Add('n', LineCount(lines));
    return sink.Take();
}
