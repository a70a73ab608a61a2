#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

// What every clipboard backend does alike: the formats it reads text from, the secret mark, and
// the bounds of every transfer, read or served.
namespace ClipboardPolicy
{
// The text formats in the order they are read (X11 targets and MIME types alike): raw UTF-8
// first, then the plain text of no stated charset, then the X11 ones.
inline constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                             "STRING", "TEXT"};

// How password managers (KeePassXC, KDE's) mark what the clipboard's history must not keep. The
// content is a secret when the mark's value is "secret", white space around it aside.
inline constexpr char kSecretHint[] = "x-kde-passwordManagerHint";
inline bool IsSecretMark(std::string_view value)
{
    const size_t begin = value.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return false;
    const size_t end = value.find_last_not_of(" \t\r\n");
    return value.substr(begin, end - begin + 1) == "secret";
}

// How long a peer may take over one step of a transfer (any progress), and over the whole.
inline constexpr std::chrono::milliseconds kStepTimeout{2000};
inline constexpr std::chrono::milliseconds kTransferTimeout{10000};
// The largest text read: the converter highlights 16 MiB and escapes what lies beyond, and a
// copy of 50 MB is converted whole; a larger one than this fails as an unreadable content, and
// stays on the clipboard as it is.
inline constexpr size_t kMaxTextBytes = size_t{64} << 20;
// How many pastes of our write are served at once; one more is refused.
inline constexpr size_t kMaxServedAtOnce = 32;
} // namespace ClipboardPolicy
