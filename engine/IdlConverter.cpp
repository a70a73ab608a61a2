#include "IdlConverter.h"

const std::string& CIdlConverter::Convert(const char* text)
{
    return Drive(text, &CIdlConverter::NextToken);
}

const std::string& CIdlConverter::NextToken()
{
    const std::string& token = NextCStyleToken();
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
    m_strResult.append(EmitChar());
    while (!AtEnd() && Peek() != ')')
        m_strResult.append(EmitChar());
    if (!AtEnd())
        m_strResult.append(EmitChar());
}
