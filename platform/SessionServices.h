#pragma once

#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "platform/LockKeys.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The choice of the session's backend, made while the window shows: the probe runs on a thread
// of its own, and what it chose is built on the event loop. The services below stand in for the
// chosen ones until then.
class CSessionChoice : public QObject
{
    Q_OBJECT

public:
    // The backend that answers; bounded in time, run on a thread of its own.
    using Probe = std::function<const ClipboardBackend*()>;
    // Builds the chosen backend's services through ChooseClipboard and ChooseKeys, on this
    // object's thread.
    using Build = std::function<void(CSessionChoice& choice, const ClipboardBackend& backend)>;

    // Starts the probe at once. A probe that outlives this object is left to end on its own.
    CSessionChoice(Probe probe, Build build);
    ~CSessionChoice() override;

    void ChooseClipboard(std::unique_ptr<IClipboard> pClipboard, QString name);
    void ChooseKeys(std::unique_ptr<IHotKey> pHotKey, std::unique_ptr<ILockKeys> pLockKeys);

    // Null until chosen; taken once.
    std::unique_ptr<IClipboard> TakeClipboard();
    std::unique_ptr<IHotKey> TakeHotKey();
    // Empty until chosen.
    QString ClipboardName() const;
    // Nothing on until chosen.
    LockState LockKeysState() const;

signals:
    void ClipboardChosen();
    void KeysChosen();

private:
    // Where the probe's thread hands its answer, while this object is there to take it.
    struct Mailbox
    {
        std::mutex mutex;
        CSessionChoice* pChoice = nullptr;
    };
    std::shared_ptr<Mailbox> m_pMailbox;
    Build m_build;
    std::unique_ptr<IClipboard> m_pClipboard;
    QString m_clipboardName;
    std::unique_ptr<IHotKey> m_pHotKey;
    std::unique_ptr<ILockKeys> m_pLockKeys;
};

// The session's clipboard: the chosen backend's once chosen. Until then a Read() is made once
// the backend is there, and a Write() is told at once and handed to the backend when it comes.
class CSessionClipboard : public IClipboard
{
    Q_OBJECT

public:
    explicit CSessionClipboard(std::shared_ptr<CSessionChoice> pChoice);
    ~CSessionClipboard() override;

    void Read() override;
    void Write(WrittenContent content) override;
    // Before the choice nobody else could paste our write: there is nothing to keep.
    void HandOver() override;

    bool IsChosen() const;
    // The clipboard in use, as ChosenClipboardName names it; empty until chosen.
    QString Name() const;

private:
    void Adopt();
    void OnBackendChanged();

    std::shared_ptr<CSessionChoice> m_pChoice;
    std::unique_ptr<IClipboard> m_pBackend;
    bool m_bReadWaits = false;
    std::optional<WrittenContent> m_waitingWrite;
    // While the waiting write is handed over: its change was told already.
    bool m_bHandingWrite = false;
};

// The session's hot key: the chosen one's once chosen; keys registered before are registered
// with it then.
class CSessionHotKey : public IHotKey
{
    Q_OBJECT

public:
    explicit CSessionHotKey(std::shared_ptr<CSessionChoice> pChoice);
    ~CSessionHotKey() override;

    // True until the choice: whether the desktop takes the keys is not known yet.
    bool Register(int nId, QKeyCombination keys) override;
    void Unregister(int nId) override;

private:
    void Adopt();

    std::shared_ptr<CSessionChoice> m_pChoice;
    std::unique_ptr<IHotKey> m_pBackend;
    QMap<int, QKeyCombination> m_keys;
};

// The session's lock keys: the chosen ones', none on until chosen.
class CSessionLockKeys : public ILockKeys
{
public:
    explicit CSessionLockKeys(std::shared_ptr<CSessionChoice> pChoice);
    LockState State() const override;

private:
    std::shared_ptr<CSessionChoice> m_pChoice;
};
