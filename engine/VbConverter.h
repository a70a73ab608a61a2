/*
 * Marks up Basic source: Convert has the base class drive NextToken, which picks the method for
 * each token.
 */
#pragma once

#include "engine/Converter.h"

class CVbConverter : public CConverter
{
public:
    using CConverter::CConverter;
    const std::string& Convert(std::string_view text) override;

private:
    std::string_view NextToken();
    std::string_view Identifier();
    std::string_view Number();
    std::string_view String();
};
