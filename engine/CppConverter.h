/*
 * Adds no state of its own: scanning, keywords and output live in CConverter.
 */
#pragma once

#include "engine/Converter.h"

class CCppConverter : public CConverter
{
public:
    using CConverter::CConverter;
    const std::string& Convert(std::string_view text) override;
};
