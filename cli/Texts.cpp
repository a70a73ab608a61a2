/*
 * Translates a text, then fills in its numbered arguments in a single pass, so a "%1" inside an
 * argument stays untouched.
 */
#include "cli/Texts.h"

#include "res/Translations.h"

std::string CCommandLine::Tr(const char* pszText, std::initializer_list<std::string_view> args)
{
    const std::string text = Translate("CCommandLine", pszText).toStdString();
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A character below '0' wraps to a huge number and fails the range test.
        const size_t number = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '0') : 0;
        if (text[i] == '%' && number >= 1 && number <= args.size())
        {
            result += args.begin()[number - 1];
            ++i;
        }
        else
            result += text[i];
    }
    return result;
}
