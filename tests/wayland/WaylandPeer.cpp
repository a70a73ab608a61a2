// Another program on a Wayland clipboard, through data control, for the tests. Usage:
//   wayland_peer copy TEXT [MIME...]  offers TEXT (as text/plain;charset=utf-8 and text/plain
//                                     unless MIMEs are given) until replaced; says "sent MIME"
//                                     for each read of it
//   wayland_peer secret TEXT [MARK]   the same, marked as a password manager's secret (the
//                                     mark's value MARK, "secret" unless given)
//   wayland_peer mute                 offers text but never writes it, nor closes the pipe
//   wayland_peer clear                empties the clipboard
//   wayland_peer manager [SUFFIX [current]]
//                                     re-offers every new text as its own, with SUFFIX appended,
//                                     as a clipboard manager does, and with "current" the text
//                                     it finds too; says "re-offered"
//   wayland_peer manager-lf [current] the same, with CRs dropped and as text/plain alone
//   wayland_peer manager-empty [current]
//                                     re-offers the next new text as an empty one, once
//   wayland_peer manager-lagging      re-offers, at each new text, the one before it
//   wayland_peer paste [MIME]         writes the clipboard's content to standard output
//   wayland_peer paste-later          the same, from the content there when it started, once a
//                                     line comes on standard input; says "ready" before
//   wayland_peer types                writes the clipboard's formats, one a line
//   wayland_peer hold                 asks for the clipboard's text and never reads it, nor
//                                     closes the pipe
// The offering ones say "ready" once the clipboard is theirs.

#include "platform/wayland/DataControl.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace
{
using namespace DataControlOpcode;
constexpr std::chrono::seconds kTimeout{5};

struct Peer
{
    wl_display* display = nullptr;
    DataControlGlobals globals;
    wl_proxy* device = nullptr;
    wl_proxy* source = nullptr;
    std::string text;
    std::string mark = "secret";
    bool bMute = false;
    bool bManager = false;
    // How a manager gives the text back: "" as it is with the suffix, "lf", "empty", "lagging".
    std::string style;
    std::string suffix;
    // A lagging manager's text before the last.
    std::string previous;
    // The offer being announced and the selection's, with their formats.
    wl_proxy* pNewOffer = nullptr;
    std::vector<std::string> newMimeTypes;
    wl_proxy* pSelection = nullptr;
    std::vector<std::string> mimeTypes;
    std::vector<int> heldFds;
    bool bCancelled = false;
};

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string ReadOffer(Peer& peer, wl_proxy* offer, const char* mimeType)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    Receive(offer, mimeType, fds[1]);
    wl_display_flush(peer.display);
    close(fds[1]);
    std::string content;
    char buffer[65536];
    for (;;)
    {
        pollfd fd{fds[0], POLLIN, 0};
        if (poll(&fd, 1, 5000) <= 0)
            break;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    return content;
}

void Offer(Peer& peer, const std::vector<std::string>& mimeTypes);

// A manager takes over every text that is not its own.
void TakeOver(Peer& peer)
{
    if (!peer.bManager || peer.source || !peer.pSelection)
        return;
    const auto& types = peer.mimeTypes;
    if (std::find(types.begin(), types.end(), "text/plain;charset=utf-8") == types.end())
        return;
    std::string text = ReadOffer(peer, peer.pSelection, "text/plain;charset=utf-8");
    std::vector<std::string> offered{"text/plain;charset=utf-8", "text/plain"};
    if (peer.style == "lf")
    {
        std::erase(text, '\r');
        offered = {"text/plain"};
    }
    else if (peer.style == "empty")
    {
        text.clear();
        peer.bManager = false;
    }
    else if (peer.style == "lagging")
    {
        std::swap(text, peer.previous);
        if (text.empty())
            return;
    }
    peer.text = text + peer.suffix;
    Offer(peer, offered);
    Say("re-offered");
}

const DataControlSourceEvents kSourceEvents{
    [](void* data, wl_proxy*, const char* mimeType, int32_t fd) {
        auto* peer = static_cast<Peer*>(data);
        if (peer->bMute)
            return peer->heldFds.push_back(fd);
        Say(std::string("sent ") + mimeType);
        // What password managers give for their mark.
        const std::string& bytes =
            std::strcmp(mimeType, "x-kde-passwordManagerHint") == 0 ? peer->mark : peer->text;
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        close(fd);
    },
    [](void* data, wl_proxy* source) {
        auto* peer = static_cast<Peer*>(data);
        DestroyObject(source, kSourceDestroy);
        if (source == peer->source)
        {
            peer->source = nullptr;
            peer->bCancelled = true;
        }
    }};

const DataControlOfferEvents kOfferEvents{[](void* data, wl_proxy* offer, const char* mimeType) {
    auto* peer = static_cast<Peer*>(data);
    if (offer == peer->pNewOffer)
        peer->newMimeTypes.emplace_back(mimeType);
}};

const DataControlDeviceEvents kDeviceEvents{
    [](void* data, wl_proxy*, wl_proxy* offer) {
        auto* peer = static_cast<Peer*>(data);
        peer->pNewOffer = offer;
        peer->newMimeTypes.clear();
        wl_proxy_add_listener(offer, reinterpret_cast<void (**)()>(
                                         const_cast<DataControlOfferEvents*>(&kOfferEvents)),
                              peer);
    },
    [](void* data, wl_proxy*, wl_proxy* offer) {
        auto* peer = static_cast<Peer*>(data);
        if (peer->pSelection)
            DestroyObject(peer->pSelection, kOfferDestroy);
        peer->pSelection = offer;
        peer->mimeTypes = offer == peer->pNewOffer ? peer->newMimeTypes : std::vector<std::string>();
        TakeOver(*peer);
    },
    [](void*, wl_proxy*) {},
    [](void*, wl_proxy*, wl_proxy* offer) {
        if (offer)
            DestroyObject(offer, kOfferDestroy);
    }};

void Offer(Peer& peer, const std::vector<std::string>& mimeTypes)
{
    peer.source = CreateDataSource(peer.globals);
    wl_proxy_add_listener(peer.source, reinterpret_cast<void (**)()>(
                                           const_cast<DataControlSourceEvents*>(&kSourceEvents)),
                          &peer);
    for (const std::string& mimeType : mimeTypes)
        OfferMimeType(peer.source, mimeType.c_str());
    SetSelection(peer.device, peer.source);
    wl_display_flush(peer.display);
}

int Usage()
{
    std::fprintf(stderr, "usage: wayland_peer copy|secret|mute|clear|manager|paste|types|hold ...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    Peer peer;
    peer.display = wl_display_connect(nullptr);
    if (!peer.display || !BindDataControl(peer.display, peer.globals, kTimeout) ||
        !peer.globals.manager)
    {
        std::fprintf(stderr, "wayland_peer: no data control on this display\n");
        return 1;
    }
    peer.device = GetDataDevice(peer.globals);
    wl_proxy_add_listener(peer.device, reinterpret_cast<void (**)()>(
                                           const_cast<DataControlDeviceEvents*>(&kDeviceEvents)),
                          &peer);
    if (!Roundtrip(peer.display, kTimeout))
        return 1;
    if (command == "paste" || command == "types" || command == "paste-later")
    {
        if (!peer.pSelection)
            return 1;
        // Nothing dispatched meanwhile: the offer read is the one announced before.
        if (command == "paste-later")
        {
            Say("ready");
            char line[64];
            if (!std::fgets(line, sizeof line, stdin))
                return 1;
        }
        if (command == "types")
            for (const std::string& mimeType : peer.mimeTypes)
                Say(mimeType);
        else
        {
            const std::string content =
                ReadOffer(peer, peer.pSelection, argc > 2 ? argv[2] : "text/plain;charset=utf-8");
            std::fwrite(content.data(), 1, content.size(), stdout);
        }
        return 0;
    }
    if (command == "hold")
    {
        int fds[2];
        if (!peer.pSelection || pipe(fds) != 0)
            return 1;
        Receive(peer.pSelection, "text/plain;charset=utf-8", fds[1]);
        close(fds[1]);
        if (!Roundtrip(peer.display, kTimeout))
            return 1;
        Say("ready");
        while (wl_display_dispatch(peer.display) >= 0)
        {
        }
        return 1;
    }
    if (command == "clear")
    {
        SetSelection(peer.device, nullptr);
        return Roundtrip(peer.display, kTimeout) ? 0 : 1;
    }
    std::vector<std::string> mimeTypes{"text/plain;charset=utf-8", "text/plain"};
    if (command == "copy" || command == "secret")
    {
        if (argc < 3)
            return Usage();
        peer.text = argv[2];
        if (command == "secret")
        {
            if (argc > 3)
                peer.mark = argv[3];
            mimeTypes.emplace_back("x-kde-passwordManagerHint");
        }
        else if (argc > 3)
            mimeTypes.assign(argv + 3, argv + argc);
        Offer(peer, mimeTypes);
    }
    else if (command == "mute")
    {
        peer.bMute = true;
        Offer(peer, mimeTypes);
    }
    else if (command == "manager")
    {
        peer.bManager = true;
        peer.suffix = argc > 2 ? argv[2] : "";
    }
    else if (command.starts_with("manager-"))
    {
        peer.bManager = true;
        peer.style = command.substr(std::strlen("manager-"));
    }
    else
        return Usage();
    if (!Roundtrip(peer.display, kTimeout))
        return 1;
    Say("ready");
    if (peer.bManager && argc > 2 && std::strcmp(argv[argc - 1], "current") == 0)
        TakeOver(peer);
    // Offering until replaced; a manager for good.
    while (!peer.bCancelled || peer.bManager || !peer.style.empty())
        if (wl_display_dispatch(peer.display) < 0)
            return 1;
    return 0;
}
