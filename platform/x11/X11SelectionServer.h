#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

struct xcb_connection_t;
struct xcb_selection_request_event_t;
struct xcb_property_notify_event_t;

// Hands a text that this process owns on a selection to the programs that ask for it, over the
// connection that owns it, a large one in steps (INCR) of at most 1 MiB. Qt's steps are as
// large as a request may be (16 MiB), and each step of that size costs the X server and the
// reader fresh memory: a 37 MB text took about 1.4 times as long as in steps of 1 MiB.
class CX11SelectionServer
{
public:
    explicit CX11SelectionServer(xcb_connection_t* connection);
    ~CX11SelectionServer();
    CX11SelectionServer(const CX11SelectionServer&) = delete;
    CX11SelectionServer& operator=(const CX11SelectionServer&) = delete;

    // Answers the request with the text, which the transfer keeps while it lasts.
    void Answer(const xcb_selection_request_event_t& request,
                std::shared_ptr<const std::string> text);
    // Sends the next step of a transfer whose reader has taken the last one; true when the
    // event belonged to one of our transfers.
    bool OnPropertyNotify(const xcb_property_notify_event_t& notify);
    // Drops the transfers whose reader has not taken a step, or the whole, in time.
    void DropStalled();

private:
    struct Transfer
    {
        std::shared_ptr<const std::string> text;
        size_t nSent = 0;
        uint32_t type = 0;
        // The end of the step, and of the whole transfer.
        std::chrono::steady_clock::time_point deadline, end;
    };
    // The reader's window and property.
    using Key = std::pair<uint32_t, uint32_t>;
    void Finish(std::map<Key, Transfer>::iterator transfer);

    xcb_connection_t* m_pConnection;
    size_t m_nStep;
    uint32_t m_nIncr;
    std::map<Key, Transfer> m_transfers;
};
