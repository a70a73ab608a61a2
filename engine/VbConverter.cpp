#include "VbConverter.h"

const std::string& CVbConverter::Convert(const char* text)
{
    return Drive(text, &CVbConverter::NextToken);
}

const std::string& CVbConverter::NextToken()
{
    if (!BeginToken())
        return Token();
    const char c = Peek();
    if (IsLetter(c))
        return Identifier();
    if (IsDigit(c) || (c == '.' && IsDigit(PeekNext())))
        return Number();
    if (c == '"')
        return String();
    if (c == '\'')
        return Comment();
    return EmitRun(".'\"");
}

const std::string& CVbConverter::Identifier()
{
    Take();
    TakeWhile(IsWordChar);
    return EmitWordIgnoringCase();
}

const std::string& CVbConverter::Number()
{
    TakeNumberBody();
    if (IsOneOf(Peek(), "%&#!@"))
        Take();
    return EmitDecorated(DecorationSet::Number);
}

// Two quotes in a row stand for one quote inside the string. A string left open at the end of
// the input is still decorated, so the markup stays balanced.
const std::string& CVbConverter::String()
{
    Take();
    while (!AtEnd())
    {
        const bool closing = Peek() == '"' && PeekNext() != '"';
        if (Peek() == '"' && !closing)
            Take();
        Take();
        if (closing)
            break;
    }
    return EmitDecorated(DecorationSet::String);
}

const std::string& CVbConverter::Comment()
{
    Take();
    TakeRestOfLine();
    return EmitDecorated(DecorationSet::Comment);
}
