#include "platform/Platform.h"

#include "platform/QtBeep.h"
#include "platform/QtClipboard.h"
#include "platform/SessionServices.h"
#include "platform/wayland/PortalHotKey.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11HotKey.h"
#include "platform/x11/X11LockKeys.h"
#include "res/Translations.h"

#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>
#include <cstdio>
#include <cstring>

namespace
{
// Where the desktop offers no global keys: the other ways still switch.
class CNoHotKey : public IHotKey
{
public:
    // Refuses any keys, so a caller sees the same answer as when another program holds them;
    // Pressed is never emitted.
    bool Register(int, QKeyCombination) override { return false; }
    void Unregister(int) override {}
};

// Reports all three lock keys as off, the defaults of LockState.
class CNoLockKeys : public ILockKeys
{
public:
    LockState State() const override { return {}; }
};
} // namespace

bool PrepareQtPlatform(int argc, char** argv)
{
    // An explicit platform argument wins: the environment stays untouched and DISPLAY is not
    // checked. Counting starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    // SNIPMARK_PLATFORM=x11 overrides even a QT_QPA_PLATFORM the user has set: with
    // QT_QPA_PLATFORM=wayland beside it, Qt still gets xcb.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("SNIPMARK_PLATFORM") == "x11")
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Tested after the assignment above, so it covers both a defaulted and a user-set xcb. Other
    // platforms, such as offscreen, need no DISPLAY and pass.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
    {
        // No application exists yet.
        std::fputs(Translate("Platform", QT_TRANSLATE_NOOP("Platform",
                                                           "snipmark: no X display (DISPLAY is not "
                                                           "set); start Snipmark from a desktop "
                                                           "session\n"))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return false;
    }
    return true;
}

namespace
{
// The backends, in the order they are tried: one line each.
const ClipboardBackend* const kBackends[] = {
    &kWaylandBackend,
    &kX11Backend,
    &kQtBackend,
};

void Tell(const QString& message)
{
    std::fputs(message.toLocal8Bit().constData(), stderr);
}

const ClipboardBackend* Forced(const QByteArray& name)
{
    for (const ClipboardBackend* pBackend : kBackends)
        if (name == pBackend->pszName)
            return pBackend;
    return nullptr;
}

void TellNotUsable(const ClipboardBackend& forced)
{
    if (forced.pszNotUsable)
        Tell(Translate("Platform", forced.pszNotUsable));
}

// The backends that may serve the session by what the environment says, in the order they are
// tried: the one that SNIPMARK_PLATFORM names first, then the others in their order (the last
// one always may). Read at once, so that trying them asks only the desktop.
struct Candidates
{
    std::vector<const ClipboardBackend*> backends;
    // The one SNIPMARK_PLATFORM names, when it is among them.
    const ClipboardBackend* pForced = nullptr;
};

Candidates MayServe()
{
    Candidates candidates;
    const QByteArray forced = qgetenv("SNIPMARK_PLATFORM");
    const ClipboardBackend* pForced = forced.isEmpty() ? nullptr : Forced(forced);
    if (pForced && pForced->pMayServe(true))
    {
        candidates.pForced = pForced;
        candidates.backends.push_back(pForced);
    }
    else if (pForced)
        TellNotUsable(*pForced);
    else if (!forced.isEmpty())
    {
        QStringList names;
        for (const ClipboardBackend* pBackend : kBackends)
            names << QLatin1String(pBackend->pszName);
        Tell(Translate("Platform", QT_TRANSLATE_NOOP("Platform", "snipmark: SNIPMARK_PLATFORM=%1 is not a "
                                                                 "platform of this build (%2); "
                                                                 "choosing by the session\n"))
                 .arg(QString::fromLocal8Bit(forced), names.join(QLatin1String(", "))));
    }
    for (const ClipboardBackend* pBackend : kBackends)
        if (pBackend != pForced && pBackend->pMayServe(false))
            candidates.backends.push_back(pBackend);
    return candidates;
}

// Whether the backend, one that may serve, serves the session.
using Attempt = std::function<bool(const ClipboardBackend& backend)>;

// The first of the candidates that serves (the last backend always does).
const ClipboardBackend& Choose(const Candidates& candidates, const Attempt& serves)
{
    for (const ClipboardBackend* pBackend : candidates.backends)
    {
        if (serves(*pBackend))
            return *pBackend;
        if (pBackend == candidates.pForced)
            TellNotUsable(*pBackend);
    }
    return *kBackends[std::size(kBackends) - 1];
}

// The backend chosen by the probes alone, and its clipboard's name.
const ClipboardBackend& ChooseByProbes(const Candidates& candidates, QString& name)
{
    return Choose(candidates, [&name](const ClipboardBackend& backend) {
        const std::optional<QString> probed = backend.pProbe();
        name = probed.value_or(QString());
        return probed.has_value();
    });
}

// The session's clipboard and its name, of the first candidate whose clipboard opens: its
// connection is its probe, so nothing is asked twice. The desktop keys' choice goes with it.
std::unique_ptr<IClipboard> CreateClipboard(const Candidates& candidates, QString& name, bool& bDesktopKeys)
{
    std::unique_ptr<IClipboard> pClipboard;
    const ClipboardBackend& backend = Choose(candidates, [&](const ClipboardBackend& candidate) {
        pClipboard = candidate.pCreate(name);
        return pClipboard != nullptr;
    });
    if (!pClipboard)
        pClipboard = backend.pCreate(name);
    bDesktopKeys = backend.bDesktopKeys;
    return pClipboard;
}

// The candidates from the chosen one on: where its clipboard does not open after all (one
// that connects again, to a compositor that stopped answering after its probe), the next ones
// serve.
Candidates From(const Candidates& candidates, const ClipboardBackend& chosen)
{
    Candidates from = candidates;
    auto& backends = from.backends;
    backends.erase(backends.begin(), std::find(backends.begin(), backends.end(), &chosen));
    return from;
}

// Under Wayland, the desktop portal's global shortcuts where it offers them (KDE, GNOME from
// 48); else X11's grab, which there hears the keys only while an X11 window has the focus.
std::unique_ptr<IHotKey> SessionHotKey(bool bPortalOffers)
{
    if (bPortalOffers)
        return std::make_unique<CPortalHotKey>(Translate("CTrayIcon", "Toggle spy"));
    return std::make_unique<CX11HotKey>();
}

// The portal is asked only under Wayland.
std::shared_ptr<const CPortalProbe> AskPortal()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("SNIPMARK_PLATFORM") == "x11")
        return nullptr;
    return std::make_shared<const CPortalProbe>();
}

// The services of the backend that the probes chose: its clipboard at once, its keys once the
// portal (where it was asked) has answered.
void BuildChosen(CSessionChoice& choice, const Candidates& chosen,
                 const std::shared_ptr<const CPortalProbe>& pPortal)
{
    QString name;
    bool bDesktopKeys = false;
    std::unique_ptr<IClipboard> pClipboard = CreateClipboard(chosen, name, bDesktopKeys);
    choice.ChooseClipboard(std::move(pClipboard), name);
    if (!bDesktopKeys)
        return choice.ChooseKeys(std::make_unique<CNoHotKey>(), std::make_unique<CNoLockKeys>());
    // Qt runs on X11 (XWayland under Wayland) beside either clipboard.
    const auto chooseKeys = [&choice](bool bPortalOffers) {
        choice.ChooseKeys(SessionHotKey(bPortalOffers), std::make_unique<CX11LockKeys>());
    };
    if (pPortal)
        pPortal->WhenAnswered(&choice, chooseKeys);
    else
        chooseKeys(false);
}
} // namespace

const char* ChoosePlatform()
{
    QString name;
    return ChooseByProbes(MayServe(), name).pszName;
}

QString ChosenClipboardName()
{
    QString name;
    ChooseByProbes(MayServe(), name);
    return name;
}

int ServeKeptWrite()
{
    // Our own write, of whatever size it was.
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = input.readAll();
    std::optional<WrittenContent> kept = CQtClipboard::ReadKept(bytes.toStdString());
    if (!kept)
        return 2;
    QString name;
    bool bDesktopKeys = false;
    const std::unique_ptr<IClipboard> pClipboard = CreateClipboard(MayServe(), name, bDesktopKeys);
    pClipboard->Write(std::move(*kept));
    // The Changed of our own write came inside Write: the next is another copy's.
    QObject::connect(pClipboard.get(), &IClipboard::Changed, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    return QCoreApplication::exec();
}

DesktopServices CreateDesktopServices()
{
    // Asked first, it answers while the backends are probed.
    std::shared_ptr<const CPortalProbe> pPortal = AskPortal();
    // What the environment says is read here; the probe's thread asks only the desktop.
    const Candidates candidates = MayServe();
    const auto probe = [candidates] {
        QString name;
        return &ChooseByProbes(candidates, name);
    };
    const auto build = [candidates, pPortal = std::move(pPortal)](CSessionChoice& choice,
                                                                   const ClipboardBackend& backend) {
        BuildChosen(choice, From(candidates, backend), pPortal);
    };
    const auto pChoice = std::make_shared<CSessionChoice>(probe, build);
    DesktopServices services;
    services.pClipboard = std::make_unique<CSessionClipboard>(pChoice);
    services.pHotKey = std::make_unique<CSessionHotKey>(pChoice);
    services.pLockKeys = std::make_unique<CSessionLockKeys>(pChoice);
    services.pBeep = std::make_unique<CQtBeep>();
    return services;
}
