#pragma once

#include <QCoreApplication>

#include <initializer_list>
#include <string>
#include <string_view>

// The command line's texts in the user's language; their context in the catalogues is
// "CCommandLine".
struct CCommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CCommandLine)

public:
    // The translation of pszText as UTF-8, each %1, %2... replaced by args[0], args[1]... as
    // they are: a file name's bytes stay its bytes.
    static std::string Tr(const char* pszText, std::initializer_list<std::string_view> args = {});
};
