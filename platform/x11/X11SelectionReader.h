#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

// Reads the CLIPBOARD selection from its owner over an X connection of its own: the bytes as
// they come, every transfer step and every whole transfer bounded in time, and no event of
// Qt's handled meanwhile. Not for a selection that this process owns: it would wait for its
// own answer. It waits on the thread that calls it; Wake, from any thread, has it ask the
// caller's stillWanted at once, and it gives up when that says no.
class CX11SelectionReader
{
public:
    CX11SelectionReader();
    ~CX11SelectionReader();
    CX11SelectionReader(const CX11SelectionReader&) = delete;
    CX11SelectionReader& operator=(const CX11SelectionReader&) = delete;

    bool IsOpen() const { return m_pConnection != nullptr; }
    // Reads from here on are given up once stillWanted returns false; each begins with a
    // property of its own, so that a late answer to one given up is not taken for its own.
    void BeginContent(std::function<bool()> stillWanted);
    void Wake();
    // The owner's formats; nullopt when there is no owner or it does not answer in time.
    std::optional<std::vector<uint32_t>> Targets();
    // The content in this format, also one sent in steps (INCR); nullopt on any failure.
    std::optional<std::string> Read(uint32_t target);
    // The atom of this name on the reader's connection.
    uint32_t Atom(const char* pszName) const;

private:
    // Waits for the owner's answer to a conversion to target into our property.
    bool Convert(uint32_t target);
    // Appends the property's value to out and deletes it; its type in *pType.
    bool TakeProperty(std::string& out, uint32_t* pType);
    // The next event of this kind for our window and this target, within the step's time and
    // the transfer's.
    bool WaitFor(int type, uint32_t target);

    xcb_connection_t* m_pConnection = nullptr;
    // An eventfd that Wake writes to.
    int m_nWakeFd = -1;
    std::function<bool()> m_stillWanted = [] { return true; };
    uint32_t m_nWindow = 0;
    uint32_t m_nClipboard = 0;
    std::array<uint32_t, 8> m_properties{};
    size_t m_nContent = 0;
    uint32_t m_nProperty = 0;
    uint32_t m_nIncr = 0;
    uint32_t m_nTargets = 0;
    std::chrono::steady_clock::time_point m_transferDeadline;
};
