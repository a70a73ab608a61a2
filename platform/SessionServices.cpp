#include "platform/SessionServices.h"

#include <thread>

CSessionChoice::CSessionChoice(Probe probe, Build build)
    : m_pMailbox(std::make_shared<Mailbox>()), m_build(std::move(build))
{
    m_pMailbox->pChoice = this;
    // Detached: a compositor may hold even the connection without end, and quitting must not
    // wait for it.
    std::thread([probe = std::move(probe), pMailbox = m_pMailbox] {
        const ClipboardBackend* pBackend = probe();
        // Held while posting, so that the choice cannot be destroyed between the check and the
        // call. A call still queued when it is destroyed is dropped by Qt with its receiver.
        const std::lock_guard lock(pMailbox->mutex);
        if (CSessionChoice* pChoice = pMailbox->pChoice)
            QMetaObject::invokeMethod(
                pChoice, [pChoice, pBackend] { pChoice->m_build(*pChoice, *pBackend); },
                Qt::QueuedConnection);
    }).detach();
}

CSessionChoice::~CSessionChoice()
{
    // Waits for the posting of an answer at most, not for the probe; a probe that ends later finds
    // null.
    const std::lock_guard lock(m_pMailbox->mutex);
    m_pMailbox->pChoice = nullptr;
}

void CSessionChoice::ChooseClipboard(std::unique_ptr<IClipboard> pClipboard, QString name)
{
    m_pClipboard = std::move(pClipboard);
    m_clipboardName = std::move(name);
    emit ClipboardChosen();
}

void CSessionChoice::ChooseKeys(std::unique_ptr<IHotKey> pHotKey, std::unique_ptr<ILockKeys> pLockKeys)
{
    m_pHotKey = std::move(pHotKey);
    m_pLockKeys = std::move(pLockKeys);
    emit KeysChosen();
}

std::unique_ptr<IClipboard> CSessionChoice::TakeClipboard()
{
    return std::move(m_pClipboard);
}

std::unique_ptr<IHotKey> CSessionChoice::TakeHotKey()
{
    return std::move(m_pHotKey);
}

QString CSessionChoice::ClipboardName() const
{
    return m_clipboardName;
}

// The lock keys stay with the choice, unlike the other services, so CSessionLockKeys asks here on
// each call and needs no signal.
LockState CSessionChoice::LockKeysState() const
{
    return m_pLockKeys ? m_pLockKeys->State() : LockState();
}

CSessionClipboard::CSessionClipboard(std::shared_ptr<CSessionChoice> pChoice)
    : m_pChoice(std::move(pChoice))
{
    connect(m_pChoice.get(), &CSessionChoice::ClipboardChosen, this, &CSessionClipboard::Adopt);
}

CSessionClipboard::~CSessionClipboard() = default;

void CSessionClipboard::Adopt()
{
    m_pBackend = m_pChoice->TakeClipboard();
    // Connected before the replay below, so that signals sent from within Write() or Read() are
    // not lost.
    connect(m_pBackend.get(), &IClipboard::Changed, this, &CSessionClipboard::OnBackendChanged);
    connect(m_pBackend.get(), &IClipboard::ReadDone, this, &IClipboard::ReadDone);
    if (m_waitingWrite)
    {
        m_bHandingWrite = true;
        m_pBackend->Write(std::move(*std::exchange(m_waitingWrite, std::nullopt)));
        m_bHandingWrite = false;
    }
    // Comes after the write, so that the read follows it. Several early reads end up as one.
    if (std::exchange(m_bReadWaits, false))
        m_pBackend->Read();
}

void CSessionClipboard::OnBackendChanged()
{
    if (!m_bHandingWrite)
        emit Changed();
}

void CSessionClipboard::Read()
{
    if (m_pBackend)
        return m_pBackend->Read();
    m_bReadWaits = true;
}

void CSessionClipboard::Write(WrittenContent content)
{
    if (m_pBackend)
        return m_pBackend->Write(std::move(content));
    // A later write replaces an earlier one: only the last reaches the backend.
    m_waitingWrite = std::move(content);
    emit Changed();
}

void CSessionClipboard::HandOver()
{
    if (m_pBackend)
        m_pBackend->HandOver();
}

bool CSessionClipboard::IsChosen() const
{
    return m_pBackend != nullptr;
}

QString CSessionClipboard::Name() const
{
    return m_pChoice->ClipboardName();
}

CSessionHotKey::CSessionHotKey(std::shared_ptr<CSessionChoice> pChoice) : m_pChoice(std::move(pChoice))
{
    connect(m_pChoice.get(), &CSessionChoice::KeysChosen, this, &CSessionHotKey::Adopt);
}

CSessionHotKey::~CSessionHotKey() = default;

void CSessionHotKey::Adopt()
{
    m_pBackend = m_pChoice->TakeHotKey();
    connect(m_pBackend.get(), &IHotKey::Pressed, this, &IHotKey::Pressed);
    for (auto key = m_keys.cbegin(); key != m_keys.cend(); ++key)
        m_pBackend->Register(key.key(), key.value());
}

bool CSessionHotKey::Register(int nId, QKeyCombination keys)
{
    // Kept for Adopt() to replay; the same id again replaces its keys.
    m_keys.insert(nId, keys);
    return !m_pBackend || m_pBackend->Register(nId, keys);
}

void CSessionHotKey::Unregister(int nId)
{
    m_keys.remove(nId);
    if (m_pBackend)
        m_pBackend->Unregister(nId);
}

CSessionLockKeys::CSessionLockKeys(std::shared_ptr<CSessionChoice> pChoice) : m_pChoice(std::move(pChoice)) {}

LockState CSessionLockKeys::State() const
{
    return m_pChoice->LockKeysState();
}
