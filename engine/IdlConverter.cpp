#include "engine/IdlConverter.h"

const std::string& CIdlConverter::Convert(std::string_view text)
{
    return Drive(text, &CIdlConverter::NextToken);
}

std::string_view CIdlConverter::NextToken()
{
    const std::string_view token = NextCStyleToken();
    if (token == "uuid")
        CopyInterfaceId();
    return token;
}

// After "uuid": the next character whatever it is, then everything up to and including the next
// ")", undecorated, so the identifier's hex groups are not split into numbers and names.
void CIdlConverter::CopyInterfaceId()
{
    if (AtEnd())
        return;
    Take();
    TakeUntil(')', ')');
    if (!AtEnd())
        Take();
}
