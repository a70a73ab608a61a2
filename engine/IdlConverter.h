/*
 * Scans IDL as C-style text, except that the identifier after "uuid" is copied undecorated.
 */
#pragma once

#include "engine/Converter.h"

class CIdlConverter : public CConverter
{
public:
    using CConverter::CConverter;
    const std::string& Convert(std::string_view text) override;

private:
    std::string_view NextToken();
    void CopyInterfaceId();
};
