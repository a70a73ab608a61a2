#include "DefConverter.h"

const std::string& CDefConverter::Convert(const char* text)
{
    return Drive(text, &CDefConverter::NextToken);
}

const std::string& CDefConverter::NextToken()
{
    if (!BeginToken())
        return Token();
    const char c = Peek();
    if (IsLetter(c))
        return Identifier();
    if (IsDigit(c))
        return Number();
    if (c == '\'' || c == '"')
        return String(c);
    if (c == ';')
        return Comment();
    return EmitRun("'\";");
}

const std::string& CDefConverter::Identifier()
{
    TakeWhile(IsLetter);
    return EmitWordIgnoringCase();
}

const std::string& CDefConverter::Number()
{
    TakeWhile(IsNumberChar);
    return EmitDecorated(DecorationSet::Number);
}

// No escapes: the string ends at the next quote of its kind. One left open at the end of the
// input is still decorated, so the markup stays balanced.
const std::string& CDefConverter::String(char quote)
{
    Take();
    while (!AtEnd() && Peek() != quote)
        Take();
    if (!AtEnd())
        Take();
    return EmitDecorated(DecorationSet::String);
}

const std::string& CDefConverter::Comment()
{
    Take();
    TakeRestOfLine();
    return EmitDecorated(DecorationSet::Comment);
}
