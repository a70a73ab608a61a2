/*
 * Scans Visual Basic text: Convert is the entry point, and NextToken chooses the method for each
 * token.
 */
#pragma once

#include "Converter.h"

class CVbConverter : public CConverter
{
public:
    using CConverter::CConverter;
    const std::string& Convert(const char* text) override;

private:
    const std::string& NextToken();
    const std::string& Identifier();
    const std::string& Number();
    const std::string& String();
    const std::string& Comment();
};
