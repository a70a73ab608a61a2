// Another program on the clipboard, for the end-to-end tests. Prints "ready" once it is set.
//   clipboard_peer secret TEXT CLEAR_MS  offers TEXT as a password manager does, then clears it
//   clipboard_peer manager KIND DELAY_MS takes every copy over as its own, DELAY_MS after the
//                                         change: KIND text (the text alone), all (every format)
//                                         or changed (line breaks made spaces, a space added)
//   clipboard_peer mute TEXT             takes the clipboard, then never answers
//   clipboard_peer serve FILE            offers the file's bytes as text and prints "asked" at
//                                         each request for them
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace
{
void Ready()
{
    std::puts("ready");
    std::fflush(stdout);
}

// Tells of every program that asks for its content.
class CTellingMimeData : public QMimeData
{
protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        std::puts("asked");
        std::fflush(stdout);
        return QMimeData::retrieveData(mimeType, type);
    }
};

QMimeData* Reoffer(const QMimeData& content, const QString& kind)
{
    auto* copy = new QMimeData;
    if (kind == "all")
        for (const QString& format : content.formats())
            copy->setData(format, content.data(format));
    else if (kind == "changed")
        copy->setText(content.text().replace('\n', ' ') + ' ');
    else
        copy->setText(content.text());
    return copy;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString mode = args[1];
    if (mode == "secret" || mode == "mute")
    {
        auto* content = new QMimeData;
        content->setText(args[2]);
        if (mode == "secret")
            content->setData("x-kde-passwordManagerHint", "secret");
        clipboard->setMimeData(content);
        Ready();
        if (mode == "mute")
            for (;;)
                pause();
        QTimer::singleShot(args.value(3).toInt(), [clipboard] { clipboard->setText(QString()); });
        return app.exec();
    }
    if (mode == "serve")
    {
        QFile file(args[2]);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        auto* content = new CTellingMimeData;
        content->setData("text/plain", file.readAll());
        clipboard->setMimeData(content);
        Ready();
        return app.exec();
    }
    if (mode == "manager")
    {
        const QString kind = args[2];
        const int delay = args.value(3).toInt();
        QObject::connect(clipboard, &QClipboard::dataChanged, [=] {
            if (clipboard->ownsClipboard())
                return;
            QTimer::singleShot(delay, [=] {
                if (clipboard->ownsClipboard())
                    return;
                if (const QMimeData* content = clipboard->mimeData(); content && content->hasText())
                    clipboard->setMimeData(Reoffer(*content, kind));
            });
        });
        Ready();
        return app.exec();
    }
    return 2;
}
