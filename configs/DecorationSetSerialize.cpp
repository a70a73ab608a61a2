#include "configs/Archive.h"
#include "engine/DecorationSet.h"

// Slots 0 to 6, slots 7 to 13, then the tab size: plain slot order.
void DecorationSet::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        for (const std::string& slot : m_slots)
            archive << slot;
        archive << m_nTabSize;
    }
    else
    {
        for (std::string& slot : m_slots)
            archive >> slot;
        archive >> m_nTabSize;
    }
}
