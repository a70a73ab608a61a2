// Prints the grammar languages, comma-separated, in the order in which the first byte of the
// grammar fuzzer's input chooses them, for the script that writes its seeds.
#include "engine/Languages.h"

#include <cstdio>

int main()
{
    for (size_t i = kExactLanguageCount; i < g_languages.size(); ++i)
        std::printf("%s%s", i > kExactLanguageCount ? "," : "", g_languages[i].pszName);
    std::printf("\n");
    return 0;
}
