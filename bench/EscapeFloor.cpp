// The floor the converter is measured against: the least any HTML converter must do.
// Reads the file (or standard input) in 64 KiB chunks, escapes "&", "<" and ">", writes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// write may take only part of the text, so each turn goes on from the bytes already done; empty
// text succeeds without a call.
bool WriteAll(const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written < 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const int input = argc > 1 ? open(argv[1], O_RDONLY) : STDIN_FILENO;
    // Only a failed open makes this negative, so argv[1] is there to print.
    if (input < 0)
    {
        std::fprintf(stderr, "escape_floor: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    static char chunk[64 * 1024];
    std::string out;
    // The worst chunk is all "&", five bytes out for each one in: 65,536 become 327,680, so the
    // string need not grow in the loop.
    out.reserve(5 * sizeof chunk);
    for (;;)
    {
        const ssize_t length = read(input, chunk, sizeof chunk);
        if (length < 0)
        {
            std::perror("escape_floor: read");
            return 1;
        }
        // Zero is the end of the input; a short read is just a smaller chunk.
        if (length == 0)
            return 0;
        out.clear();
        for (ssize_t i = 0; i < length; ++i)
        {
            switch (chunk[i])
            {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // Other bytes pass unchanged and in order, so a UTF-8 character split between two
            // chunks comes out whole.
            default:
                out += chunk[i];
            }
        }
        if (!WriteAll(out))
        {
            std::perror("escape_floor: write");
            return 1;
        }
    }
}
