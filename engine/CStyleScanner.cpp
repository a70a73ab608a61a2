// The token classes of the C++ and IDL scanners.
#include "engine/Converter.h"

std::string_view CConverter::NextCStyleToken()
{
    if (!BeginToken())
        return {};
    const char c = Peek();
    if (IsLetter(c) || c == '_')
    {
        Take();
        TakeWordChars();
        return EmitWord();
    }
    if (IsDigit(c) || (c == '.' && IsDigit(PeekNext())))
        return CNumber();
    if (c == '\'')
        return CLiteral('\'', DecorationSet::Character);
    if (c == '"')
        return CLiteral('"', DecorationSet::String);
    if (c == '#')
        return CDirective();
    if (c == '/')
        return CSlash();
    // The first characters dispatched on above, besides letters and digits; a backslash too, so
    // that one outside a literal starts a run of its own.
    static constexpr RunKinds kRunStoppers = RunStoppers("_.#/'\"\\");
    return EmitRun(kRunStoppers);
}

std::string_view CConverter::CNumber()
{
    OpenDecorated(DecorationSet::Number);
    TakeNumberBody();
    if (IsOneOf(Peek(), "ulfULFi"))
    {
        Take();
        TakePlainWhile(IsDigit);
    }
    return CloseDecorated(DecorationSet::Number);
}

// A backslash protects the one character after it. A literal left open at the end of the input
// is still decorated, so the markup stays balanced.
std::string_view CConverter::CLiteral(char quote, DecorationSet::Slot slot)
{
    OpenDecorated(slot);
    Take();
    bool escaped = false;
    while (!AtEnd() && (Peek() != quote || escaped))
    {
        escaped = Peek() == '\\' && !escaped;
        Take();
        if (!escaped)
            TakeUntil(quote, '\\');
    }
    if (!AtEnd())
        Take();
    return CloseDecorated(slot);
}

std::string_view CConverter::CDirective()
{
    OpenDecorated(DecorationSet::Preprocessor);
    Take();
    TakePlainWhile(IsLetter);
    return CloseDecorated(DecorationSet::Preprocessor);
}

std::string_view CConverter::CSlash()
{
    if (PeekNext() == '*')
    {
        // Ends at a "/" whose preceding input byte is "*", the opening star included.
        OpenDecorated(DecorationSet::Comment);
        Take();
        Take();
        while (!AtEnd() && !(Peek() == '/' && m_pCursor[-1] == '*'))
        {
            Take();
            TakeUntil('/', '/');
        }
        if (!AtEnd())
            Take();
        return CloseDecorated(DecorationSet::Comment);
    }
    if (PeekNext() == '/')
        return LineComment();
    Take();
    return EmitBare();
}
