// CWaylandClipboard as a program, for the tests on real compositors. It says "ready PROTOCOL",
// then "changed" for each Changed, reads at once and says "read KIND BASE64-TEXT". A line
// "write BASE64-TEXT [BASE64-HTML]" on standard input writes; the end of input ends it.

#include "platform/wayland/WaylandClipboard.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

namespace
{
void Say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

const char* KindName(ClipboardContent::Kind kind)
{
    switch (kind)
    {
    case ClipboardContent::Kind::Text: return "Text";
    case ClipboardContent::Kind::NoText: return "NoText";
    case ClipboardContent::Kind::Secret: return "Secret";
    case ClipboardContent::Kind::Unreadable: break;
    }
    return "Unreadable";
}
} // namespace

int main(int argc, char** argv)
{
    // Qt's clipboard, which ours builds on, within this process alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CWaylandClipboard clipboard;
    if (!clipboard.IsOpen())
    {
        std::fprintf(stderr, "wayland_clipboard_client: no data control\n");
        return 1;
    }
    QObject::connect(&clipboard, &CWaylandClipboard::Changed, [&] {
        Say("changed");
        clipboard.Read();
    });
    QObject::connect(&clipboard, &CWaylandClipboard::ReadDone, [](const ClipboardContent& content) {
        Say(QByteArray("read ") + KindName(content.kind) + ' ' +
            QByteArray::fromStdString(content.text).toBase64());
    });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line))
            return app.quit();
        const QList<QByteArray> words = QByteArray::fromStdString(line).split(' ');
        if (words.value(0) == "write")
            clipboard.WriteText(QByteArray::fromBase64(words.value(1)).toStdString(),
                                QByteArray::fromBase64(words.value(2)).toStdString());
    });
    Say("ready " + clipboard.ProtocolName().toUtf8());
    return app.exec();
}
