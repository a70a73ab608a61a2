#include "engine/DefConverter.h"

const std::string& CDefConverter::Convert(std::string_view text)
{
    return Drive(text, &CDefConverter::NextToken);
}

std::string_view CDefConverter::NextToken()
{
    if (!BeginToken())
        return {};
    const char c = Peek();
    if (IsLetter(c))
        return Identifier();
    if (IsDigit(c))
        return Number();
    if (c == '\'' || c == '"')
        return String(c);
    if (c == ';')
        return LineComment();
    // The first characters dispatched on above, besides letters and digits.
    static constexpr RunKinds kRunStoppers = RunStoppers("'\";");
    return EmitRun(kRunStoppers);
}

std::string_view CDefConverter::Identifier()
{
    TakePlainWhile(IsLetter);
    return EmitWordIgnoringCase();
}

std::string_view CDefConverter::Number()
{
    OpenDecorated(DecorationSet::Number);
    TakePlainWhile(IsNumberChar);
    return CloseDecorated(DecorationSet::Number);
}

// No escapes: the string ends at the next quote of its kind. One left open at the end of the
// input is still decorated, so the markup stays balanced.
std::string_view CDefConverter::String(char quote)
{
    OpenDecorated(DecorationSet::String);
    Take();
    TakeUntil(quote, quote);
    if (!AtEnd())
        Take();
    return CloseDecorated(DecorationSet::String);
}
