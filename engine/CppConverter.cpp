/*
 * Converts a text by driving NextCStyleToken until it returns an empty token.
 */
#include "engine/CppConverter.h"

const std::string& CCppConverter::Convert(std::string_view text)
{
    return Drive(text, &CCppConverter::NextCStyleToken);
}
