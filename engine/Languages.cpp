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

bool HasExtension(const Language& language, std::string_view lowered)
{
    std::string_view list = language.pszExtensions;
    while (!list.empty())
    {
        const size_t space = list.find(' ');
        if (list.substr(0, space) == lowered)
            return true;
        list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
    }
    return false;
}
} // namespace

// in step: languages
const std::array<Language, 4> g_languages = {{
    {"cpp", ".c .cc .cpp .cxx .h .hh .hpp .hxx .inl", "cpp.txt", 1, Create<CCppConverter>},
    {"vb", ".bas .cls .frm .vb .vbs", "vb.txt", 0, Create<CVbConverter>},
    {"idl", ".idl .odl", "idl.txt", 1, Create<CIdlConverter>},
    {"def", ".def", "def.txt", 0, Create<CDefConverter>},
}};

int FindLanguage(std::string_view name)
{
    for (size_t i = 0; i < g_languages.size(); ++i)
        if (name == g_languages[i].pszName)
            return static_cast<int>(i);
    return -1;
}

int FindLanguageOfExtension(std::string_view extension)
{
    std::string lowered(extension);
    for (char& c : lowered)
        c = ToLower(c);
    for (size_t i = 0; i < g_languages.size(); ++i)
        if (HasExtension(g_languages[i], lowered))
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
