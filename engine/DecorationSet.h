#pragma once

#include <array>
#include <string>

class CArchive;

// The tab sizes the Properties dialog and the command line accept: 0 to kMaxTabSize.
constexpr int kMaxTabSize = 256;

// What is written around each kind of source element, and how wide a tab is.
// Slot k (0 to 6) goes before an element of kind k, slot k + 7 after it.
struct DecorationSet
{
    enum Slot
    {
        Keyword,
        Comment,
        Preprocessor,
        Character,
        Number,
        String,
        All,
    };
    static constexpr int kAfter = 7;
    static constexpr int kSlotCount = 14;

    // Profile key of each slot, in slot order.
    static constexpr std::array<const char*, kSlotCount> kSlotKeys = {
        "Keyword",  "Comment",  "Preprocessor",  "Character",  "Number",  "String",  "All",
        "Keyword2", "Comment2", "Preprocessor2", "Character2", "Number2", "String2", "All2",
    };
    // The kinds in the order the profile keeps them and the Properties dialog exchanges them;
    // each kind's after-slot follows in the same order once the seven before-slots are done.
    static constexpr std::array<Slot, 7> kProfileOrder = {
        Character, Comment, Keyword, Number, Preprocessor, String, All,
    };

    std::array<std::string, kSlotCount> m_slots;
    int m_nTabSize = 0;

    static DecorationSet Defaults();

    const std::string& Before(Slot slot) const { return m_slots[slot]; }
    const std::string& After(Slot slot) const { return m_slots[slot + kAfter]; }

    // Reads or writes the fourteen strings and the tab size, as the archive's direction says.
    void Serialize(CArchive& archive);

    bool operator==(const DecorationSet&) const = default;
};
