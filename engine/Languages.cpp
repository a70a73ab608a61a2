#include "engine/Languages.h"

#include "engine/CppConverter.h"
#include "engine/DefConverter.h"
#include "engine/IdlConverter.h"
#include "engine/VbConverter.h"

namespace
{
template <class T> std::unique_ptr<CConverter> Create(int* pPreformatted, DecorationSet* pDecorations)
{
    return std::make_unique<T>(pPreformatted, pDecorations);
}
} // namespace

const std::array<Language, 4> g_languages = {{
    {32776, "C++", "cpp", "cpp.txt", 1, Create<CCppConverter>},
    {32777, "Visual Basic", "vb", "vb.txt", 0, Create<CVbConverter>},
    {32778, "IDL/ODL", "idl", "idl.txt", 1, Create<CIdlConverter>},
    {32779, "Def-file", "def", "def.txt", 0, Create<CDefConverter>},
}};

int FindLanguage(std::string_view name)
{
    for (size_t i = 0; i < g_languages.size(); ++i)
        if (name == g_languages[i].pszName)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<CConverter> CreateConverter(int index, int* pPreformatted,
                                            DecorationSet* pDecorations)
{
    const Language& language = g_languages.at(static_cast<size_t>(index));
    std::unique_ptr<CConverter> converter = language.pfnCreate(pPreformatted, pDecorations);
    converter->LoadKeywords(language.pszKeywordFile, language.nCaseSensitive);
    return converter;
}
