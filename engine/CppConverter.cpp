/*
 * Converts text by having Drive call a scanner that forwards to NextCStyleToken.
 */
#include "engine/CppConverter.h"

const std::string& CCppConverter::Convert(const char* text)
{
    return Drive(text, &CCppConverter::NextToken);
}

std::string_view CCppConverter::NextToken()
{
    return NextCStyleToken();
}
