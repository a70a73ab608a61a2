// The token classes of the C++ and IDL scanners.
#include "Converter.h"

const std::string& CConverter::NextCStyleToken()
{
    if (!BeginToken())
        return Token();
    const char c = Peek();
    if (IsLetter(c) || c == '_')
    {
        Take();
        TakeWhile(IsWordChar);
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
    return EmitRun("_.#/'\"\\");
}

const std::string& CConverter::CNumber()
{
    TakeNumberBody();
    if (IsOneOf(Peek(), "ulfULFi"))
    {
        Take();
        TakeWhile(IsDigit);
    }
    return EmitDecorated(DecorationSet::Number);
}

// A backslash protects the one character after it. A literal left open at the end of the input
// is still decorated, so the markup stays balanced.
const std::string& CConverter::CLiteral(char quote, DecorationSet::Slot slot)
{
    Take();
    bool escaped = false;
    while (!AtEnd() && (Peek() != quote || escaped))
    {
        escaped = Peek() == '\\' && !escaped;
        Take();
    }
    if (!AtEnd())
        Take();
    return EmitDecorated(slot);
}

const std::string& CConverter::CDirective()
{
    Take();
    TakeWhile(IsLetter);
    return EmitDecorated(DecorationSet::Preprocessor);
}

const std::string& CConverter::CSlash()
{
    Take();
    if (Peek() == '*')
    {
        // Ends at a "/" whose preceding input byte is "*", the opening star included.
        Take();
        while (!AtEnd() && !(Peek() == '/' && m_pCursor[-1] == '*'))
            Take();
        if (!AtEnd())
            Take();
        return EmitDecorated(DecorationSet::Comment);
    }
    if (Peek() == '/')
    {
        Take();
        TakeRestOfLine();
        return EmitDecorated(DecorationSet::Comment);
    }
    return EmitBare();
}
