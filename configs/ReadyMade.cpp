/*
 * Builds the decoration sets that stand in for a store and decides when they do. InlineSet turns a
 * table of class styles into one opening tag per element, and the list sets its results beside the
 * plain defaults. ReadStoreOrReadyMade ties this together: it looks for a store first and builds
 * the list only when none is found.
 */
#include "configs/ReadyMade.h"

#include "engine/InlineStyle.h"

#include <utility>

namespace
{
// Each element's slot and its class in the default decorations.
constexpr std::pair<DecorationSet::Slot, const char*> kElements[] = {
    {DecorationSet::Keyword, "KEYWORD"},     {DecorationSet::Comment, "COMMENT"},
    {DecorationSet::Preprocessor, "PREPROCESSOR"}, {DecorationSet::Character, "CHARACTER"},
    {DecorationSet::Number, "NUMBER"},       {DecorationSet::String, "STRING"},
};

// Each element as a SPAN with its style inline, the whole block as the given PRE.
DecorationSet InlineSet(const ClassStyles& styles, const std::string& strBlock)
{
    // Slots and fields not overwritten below, the tab size among them, keep their default values.
    DecorationSet set = DecorationSet::Defaults();
    for (const auto& [slot, pszClass] : kElements)
    {
        // A class absent from styles gets an empty style instead of a read through end().
        const auto found = styles.find(pszClass);
        set.m_slots[slot] = "<SPAN" + StyleAttribute(found == styles.end() ? "" : found->second) + ">";
    }
    set.m_slots[DecorationSet::All] = strBlock;
    return set;
}

// Light colours that stand out at least 7 to 1 against the block's background.
const ClassStyles kDarkStyles = {
    {"KEYWORD", "color:#83aaf8;font-weight:bold"},
    {"COMMENT", "color:#67be55;font-style:italic"},
    {"PREPROCESSOR", "color:#dc8eeb"},
    {"STRING", "color:#f09374"},
    {"CHARACTER", "color:#ed9820"},
    {"NUMBER", "color:#2fbeb2"},
};
} // namespace

const ClassStyles& DarkClassStyles()
{
    return kDarkStyles;
}

ConfigurationList ReadyMadeConfigurations()
{
    ConfigurationList list = {
        {"Web (CSS classes)", DecorationSet::Defaults()},
        {"Mail (inline colours)", InlineSet(DefaultClassStyles(), "<PRE>")},
        {"Dark block (inline colours)",
         InlineSet(kDarkStyles, std::string("<PRE STYLE=\"background:") + kDarkBackground + ";color:" + kDarkText + ";padding:8px\">")},
    };
    SortConfigurations(list);
    return list;
}

bool StoreExists(const StoreLocations& locations)
{
    // An empty directory is skipped: the bare file name would be tested instead, outside these
    // three places.
    for (const std::string* dir :
         {&locations.strCurrentDir, &locations.strProgramDir, &locations.strDataDir})
        if (!dir->empty() && AnythingAt(*dir + kStoreFileName))
            return true;
    return false;
}

StoreContents ReadStoreOrReadyMade(const StoreLocations& locations)
{
    if (StoreExists(locations))
        return ReadStore(locations);
    StoreContents contents;
    contents.list = ReadyMadeConfigurations();
    contents.bReadyMade = true;
    return contents;
}
