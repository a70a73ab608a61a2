/*
 * Reads a keyword file into a set, then indexes the set by slot. Both loaders clear the set, fill
 * it and end with IndexKeywords(), because the index is derived from the set and goes stale when
 * it changes. Indexing first tries multipliers on the whole set, then places the keywords and
 * flags each slot whose one stored entry cannot stand for all that fall there.
 */
#include "engine/Keywords.h"

#include "engine/CharClasses.h"
#include "engine/Converter.h"
#include "engine/ModuleDir.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Opens a regular file only: a FIFO or a device in the keyword file's place would block the
// read, or never end it.
FILE* OpenRegularFile(const std::string& path)
{
    // O_NONBLOCK lets open() return at once on a FIFO without a writer. The type is checked on the
    // descriptor, so the file examined is the one read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    // fdopen() takes over the descriptor only when it succeeds.
    FILE* file = fdopen(fd, "r");
    if (!file)
        close(fd);
    return file;
}
} // namespace

bool ReadKeywordFile(const std::string& path, int caseSensitive, KeywordSet& keywords)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(OpenRegularFile(path), std::fclose);
    if (!file)
        return false;
    std::string line;
    auto addLine = [&] {
        if (!line.empty() && line[0] != ';' && line[0] != '\r')
        {
            if (!caseSensitive)
                for (char& c : line)
                    c = ToLower(c);
            keywords.insert(line);
        }
        line.clear();
    };
    // A read error part-way keeps the entries read so far.
    for (int c; (c = std::getc(file.get())) != EOF;)
    {
        if (c != '\n')
        {
            line.push_back(static_cast<char>(c));
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        addLine();
    }
    // Adds a last line that has no newline; after a final newline, line is empty and nothing is
    // added.
    addLine();
    return !std::ferror(file.get());
}

void CConverter::LoadKeywords(const std::string& fileName, int caseSensitive)
{
    m_keywords.clear();
    const std::string moduleDir = GetModuleDir();
    // Stops at the first file read to its end. An empty moduleDir is skipped, as it would only
    // repeat the first try. The set is not cleared between tries, so entries from a partly read
    // file stay beside those of the next.
    if (!ReadKeywordFile(fileName, caseSensitive, m_keywords) &&
        (moduleDir.empty() || !ReadKeywordFile(moduleDir + fileName, caseSensitive, m_keywords)))
        ReadKeywordFile(GetDataDir() + fileName, caseSensitive, m_keywords);
    IndexKeywords();
}

bool CConverter::LoadKeywordsFrom(const std::string& path, int caseSensitive)
{
    m_keywords.clear();
    const bool read = ReadKeywordFile(path, caseSensitive, m_keywords);
    IndexKeywords();
    return read;
}

namespace
{
// How many of keywords share a slot with another under multiplier.
size_t SharingKeywords(const KeywordSet& keywords, uint32_t multiplier)
{
    std::array<unsigned char, kKeywordSlotCount> counts{};
    size_t sharing = 0;
    for (const std::string& keyword : keywords)
        if (!keyword.empty())
        {
            const size_t slot = KeywordSlot(keyword.front(), keyword[keyword.size() > 1], keyword.back(),
                                            keyword.size(), multiplier);
            // The second keyword in a slot adds 2, for itself and the first; each later one adds
            // 1. Three in one slot give 0 + 2 + 1 = 3.
            sharing += counts[slot] == 1 ? 2 : counts[slot] > 1;
            counts[slot] = static_cast<unsigned char>(std::min(counts[slot] + 1, 2));
        }
    return sharing;
}

// The odd multiplier, among a fixed few, under which the fewest keywords share a slot.
uint32_t SlotMultiplierFor(const KeywordSet& keywords)
{
    constexpr int kTries = 64;
    uint32_t candidate = 0x9E3779B9; // 2^32 over the golden ratio
    uint32_t best = candidate;
    size_t bestSharing = SIZE_MAX;
    for (int i = 0; i < kTries && bestSharing != 0; ++i, candidate = candidate * 1664525 + 1013904223)
    {
        const uint32_t multiplier = candidate | 1;
        const size_t sharing = SharingKeywords(keywords, multiplier);
        // On a tie the earlier multiplier stays, so the same set gets the same one each time.
        if (sharing < bestSharing)
        {
            best = multiplier;
            bestSharing = sharing;
        }
    }
    return best;
}
} // namespace

void CConverter::IndexKeywords()
{
    m_keywordSlots.fill({});
    m_keywordLengths.fill(0);
    m_usedKeywordSlots.reset();
    m_sharedKeywordSlots.reset();
    m_nSlotMultiplier = SlotMultiplierFor(m_keywords);
    // The empty entry matches no word, and sits in no slot.
    for (const std::string& keyword : m_keywords)
    {
        if (keyword.empty())
            continue;
        const size_t slot = SlotOf(keyword);
        // A slot stores one text of up to kPaddedKeyword characters. A second keyword overwrites
        // the first and a longer one is not stored at all, so both cases need the flag.
        if (m_usedKeywordSlots[slot] || keyword.size() > kPaddedKeyword)
            m_sharedKeywordSlots[slot] = true;
        m_usedKeywordSlots[slot] = true;
        if (keyword.size() <= kPaddedKeyword)
        {
            std::copy(keyword.begin(), keyword.end(), m_keywordSlots[slot].begin());
            m_keywordLengths[slot] = static_cast<unsigned char>(keyword.size());
        }
    }
}
