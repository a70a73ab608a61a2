/*
 * Highlights keywords in any letter case, numbers, quoted strings and semicolon comments.
 */
#pragma once

#include "Converter.h"

class CDefConverter : public CConverter
{
public:
    using CConverter::CConverter;
    const std::string& Convert(const char* text) override;

private:
    const std::string& NextToken();
    const std::string& Identifier();
    const std::string& Number();
    /* Only the same quote character ends the string; there are no escapes. */
    const std::string& String(char quote);
    const std::string& Comment();
};
