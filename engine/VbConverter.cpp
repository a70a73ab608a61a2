#include "engine/VbConverter.h"

const std::string& CVbConverter::Convert(std::string_view text)
{
    return Drive(text, &CVbConverter::NextToken);
}

std::string_view CVbConverter::NextToken()
{
    if (!BeginToken())
        return {};
    const char c = Peek();
    if (IsLetter(c))
        return Identifier();
    if (IsDigit(c) || (c == '.' && IsDigit(PeekNext())))
        return Number();
    if (c == '"')
        return String();
    if (c == '\'')
        return LineComment();
    // The first characters dispatched on above, besides letters and digits.
    static constexpr RunKinds kRunStoppers = RunStoppers(".'\"");
    return EmitRun(kRunStoppers);
}

std::string_view CVbConverter::Identifier()
{
    Take();
    TakeWordChars();
    return EmitWordIgnoringCase();
}

std::string_view CVbConverter::Number()
{
    OpenDecorated(DecorationSet::Number);
    TakeNumberBody();
    if (IsOneOf(Peek(), "%&#!@"))
        Take();
    return CloseDecorated(DecorationSet::Number);
}

// Two quotes in a row stand for one quote inside the string. A string left open at the end of
// the input is still decorated, so the markup stays balanced.
std::string_view CVbConverter::String()
{
    OpenDecorated(DecorationSet::String);
    Take();
    while (!AtEnd())
    {
        const bool closing = Peek() == '"' && PeekNext() != '"';
        if (Peek() == '"' && !closing)
            Take();
        Take();
        if (closing)
            break;
        TakeUntil('"', '"');
    }
    return CloseDecorated(DecorationSet::String);
}
