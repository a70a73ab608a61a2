#include "CppConverter.h"

const std::string& CCppConverter::Convert(const char* text)
{
    return Drive(text, &CCppConverter::NextToken);
}

const std::string& CCppConverter::NextToken()
{
    return NextCStyleToken();
}
