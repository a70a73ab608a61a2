#include "spy/SpyCycle.h"

#include "engine/Guess.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int g_bInSpyCycle = 0;

namespace
{
// A text from this size on gives its memory, and its result's, back to the system once done.
constexpr size_t kLargeText = size_t{4} << 20;

std::atomic<int> g_nRunningConversions = 0;

// Gives the pages of a large text and its result back to the system.
void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The language's converter, reading the settings it is given; null when it cannot be built, so
// that every conversion in the language yields the error text, which tells the user.
std::unique_ptr<CConverter> BuildConverter(const ConverterFactory& createConverter, int nLanguage,
                                           SpySettings& settings)
{
    try
    {
        return createConverter(nLanguage, &settings.bPreformatted, &settings.decorations);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

// Under Auto, the converter of each language guessed so far, built when first needed. Used by
// one conversion at a time, on its thread; a change of language leaves it to the conversion that
// runs.
struct CSpyCycle::GuessedConverters
{
    ConverterFactory createConverter;
    std::shared_ptr<SpySettings> pSettings;
    std::map<int, std::unique_ptr<CConverter>> converters;

    // Null when the language's converter could not be built.
    CConverter* Get(int nLanguage)
    {
        auto found = converters.find(nLanguage);
        if (found == converters.end())
            found = converters.emplace(nLanguage, BuildConverter(createConverter, nLanguage, *pSettings)).first;
        return found->second.get();
    }
};

// One conversion, on its thread: the text in, the result (and its html) out. Under Auto it first
// guesses the text's language; a text that is no code is not converted. It holds everything it
// uses, so that it may outlive its cycle.
struct CSpyCycle::Job
{
    std::string text;
    std::shared_ptr<SpySettings> pSettings;
    std::shared_ptr<CConverter> pConverter;
    std::shared_ptr<GuessedConverters> pGuessed;
    std::string strPrevious; // the language guessed for the copy before
    bool bOnRequest = false;
    // A newer copy, or the end of the cycle, makes the result useless: the steps still to come
    // are skipped.
    std::atomic<bool> bOvertaken = false;
    Conversion conversion{};
    // The copy, kept for the way that writes it, and what goes to the clipboard.
    std::shared_ptr<const CFormatBytes> pCopied{};
    std::shared_ptr<const CFormatBytes> pResult{};
    WrittenContent written{};
    size_t nTextBytes = 0;
    int nGuessed = -1;
    bool bNoCode = false;
    bool bHighlighted = true;

    // Told once the conversion is done, from the event loop; null once the cycle is gone.
    std::mutex cycleMutex;
    CSpyCycle* pCycle = nullptr;

    // Converts, then frees the text.
    void Run()
    {
        nTextBytes = text.size();
        // The copy is kept for the way that writes it where it is small enough; a larger one is
        // given up to its conversion, which gives its memory back as it goes.
        const bool bKeepCopy = text.size() <= kMaxRichPasteResult;
        CConverter* pUsed = pConverter.get();
        if (pGuessed)
        {
            // The converter sees the text up to its first NUL; so does the guess, which reads
            // its beginning only.
            const std::string_view beginning = std::string_view(text).substr(0, kGuessReadLimit);
            nGuessed = FindLanguage(GuessLanguage(UpToNul(beginning), strPrevious).strLanguage);
            bNoCode = nGuessed < 0;
            pUsed = bNoCode ? nullptr : pGuessed->Get(nGuessed);
        }
        if (!bNoCode && !bOvertaken)
        {
            const int bPreformatted = pSettings->bPreformatted;
            const DecorationSet& decorations = pSettings->decorations;
            conversion = bKeepCopy ? ConvertText(pUsed, bPreformatted, decorations, text)
                                   : ConvertGivenText(pUsed, bPreformatted, decorations, std::move(text));
            bHighlighted = conversion.outcome != Conversion::Converted || pUsed->WasHighlighted();
        }
        try
        {
            if (!bNoCode && !bOvertaken && bKeepCopy)
                pCopied = std::make_shared<const CFormatBytes>(std::move(text));
        }
        catch (...)
        {
            // No room to keep the copy: the highlighted code cannot be written.
        }
        std::string().swap(text);
        if (bNoCode)
            return;
        pResult = std::make_shared<const CFormatBytes>(std::move(conversion.strResult));
        const SpySettings& settings = *pSettings;
        if (bOvertaken ||
            (settings.flavour == Flavour::HighlightedCode && (!pCopied || conversion.outcome != Conversion::Converted)))
            return;
        try
        {
            written = WrittenResult(settings.flavour, settings.bRichPaste, pCopied, pResult,
                                    {settings.bPreformatted != 0, settings.pictureFont, settings.nPictureScale});
        }
        catch (...)
        {
            // No room for the formats beside it: the text goes alone.
            written = {settings.flavour == Flavour::HtmlSource ? pResult : pCopied, {}};
        }
    }

    // From the conversion's thread, once Run is done.
    void TellCycle()
    {
        const std::lock_guard lock(cycleMutex);
        if (pCycle)
            QMetaObject::invokeMethod(pCycle, &CSpyCycle::OnConversionDone, Qt::QueuedConnection);
    }

    // The cycle is gone: the conversion runs on to its end, or stops early, and tells nobody.
    void Orphan()
    {
        bOvertaken = true;
        const std::lock_guard lock(cycleMutex);
        pCycle = nullptr;
    }
};

CSpyCycle::CSpyCycle(IClipboard& clipboard, std::function<SpySettings()> settings,
                     ConverterFactory createConverter)
    : m_clipboard(clipboard), m_settingsOf(std::move(settings)),
      m_createConverter(std::move(createConverter)), m_pSettings(std::make_shared<SpySettings>())
{
    connect(&m_clipboard, &IClipboard::ReadDone, this, &CSpyCycle::OnReadDone);
}

// A conversion may run for long: waiting for it would keep the window, or the program, from
// closing.
CSpyCycle::~CSpyCycle()
{
    if (m_pJob)
        m_pJob->Orphan();
    if (m_conversion.joinable())
        m_conversion.detach();
}

int CSpyCycle::RunningConversions()
{
    return g_nRunningConversions;
}

void CSpyCycle::SetLanguage(int nLanguage)
{
    m_pConverter.reset();
    m_pGuessed.reset();
    m_nGuessed = -1;
    if (nLanguage == kAutoLanguage)
    {
        m_pGuessed = std::make_shared<GuessedConverters>(
            GuessedConverters{m_createConverter, m_pSettings, {}});
        return;
    }
    m_pConverter = BuildConverter(m_createConverter, nLanguage, *m_pSettings);
}

void CSpyCycle::OnDrawClipboard()
{
    switch (m_state)
    {
    case State::Idle:
        if (!m_settingsOf().bSpy)
            return;
        m_flag.emplace();
        m_state = State::Reading;
        Read();
        break;
    case State::Reading:
        // The newer copy wins: its read replaces the pending one.
        Read();
        break;
    case State::Converting:
        // The newer copy wins over the result; it is read now, so that a secret among such
        // copies is known as one.
        m_pJob->bOvertaken = true;
        m_newer.reset();
        Read();
        break;
    case State::Writing:
        // Our own write.
        break;
    }
}

void CSpyCycle::ConvertNow()
{
    m_bOnRequest = true;
    // A read or a conversion under way is of the content there is now, or of a newer one.
    if (m_state != State::Idle)
        return;
    m_flag.emplace();
    m_state = State::Reading;
    Read();
}

void CSpyCycle::Read()
{
    m_bReadPending = true;
    m_clipboard.Read();
}

void CSpyCycle::OnReadDone(const ClipboardContent& content)
{
    if (!m_bReadPending)
        return;
    m_bReadPending = false;
    if (m_state == State::Reading)
    {
        Decide(content);
        return;
    }
    if (m_state != State::Converting)
        return;
    if (content.kind == ClipboardContent::Kind::Secret)
    {
        m_bAfterSecret = true;
        m_newer.reset();
        emit CycleEnded(CycleOutcome::Secret, 0);
    }
    else
        m_newer = ClipboardContent{content.kind, std::move(content.text)};
}

void CSpyCycle::Decide(const ClipboardContent& content)
{
    using Kind = ClipboardContent::Kind;
    const SpySettings settings = m_settingsOf();
    const bool bOnRequest = std::exchange(m_bOnRequest, false);
    if (!settings.bSpy && !bOnRequest)
    {
        End();
        return;
    }
    // A password manager's secret is left as it is, and so is its clearing of it afterwards.
    if (content.kind == Kind::Secret)
    {
        m_bAfterSecret = true;
        End();
        emit CycleEnded(CycleOutcome::Secret, 0);
        return;
    }
    const bool bAfterSecret = std::exchange(m_bAfterSecret, false);
    if (content.kind != Kind::Text)
    {
        End();
        emit CycleEnded(content.kind == Kind::NoText ? CycleOutcome::NoText : CycleOutcome::Unreadable, 0);
        return;
    }
    if (bAfterSecret && content.text.empty())
    {
        End();
        return;
    }
    Convert(settings, content.text, bOnRequest);
}

void CSpyCycle::Convert(const SpySettings& settings, std::string& text, bool bOnRequest)
{
    // The converters read these while the conversion runs; nothing changes them until it ends.
    *m_pSettings = settings;
    std::shared_ptr<Job> pJob;
    try
    {
        // The read's text moves to the job: a copy of a large text would add its size to the
        // peak.
        pJob = std::make_shared<Job>();
        pJob->text = std::move(text);
    }
    catch (const std::bad_alloc&)
    {
        End();
        emit CycleEnded(CycleOutcome::Unreadable, 0);
        return;
    }
    pJob->pSettings = m_pSettings;
    pJob->pConverter = m_pConverter;
    pJob->pGuessed = m_pGuessed;
    if (m_pGuessed && m_nGuessed >= 0)
        pJob->strPrevious = g_languages[static_cast<size_t>(m_nGuessed)].pszName;
    pJob->bOnRequest = bOnRequest;
    pJob->pCycle = this;
    m_state = State::Converting;
    m_newer.reset();
    m_pJob = pJob;
    ++g_nRunningConversions;
    try
    {
        m_conversion = std::thread([pJob]() mutable {
            pJob->Run();
            pJob->TellCycle();
            pJob.reset();
            --g_nRunningConversions;
        });
    }
    catch (...)
    {
        // No thread to be had: convert here rather than leave the cycle's flag set for good.
        --g_nRunningConversions;
        m_pJob->Run();
        OnConversionDone();
    }
}

void CSpyCycle::OnConversionDone()
{
    if (m_conversion.joinable())
        m_conversion.join();
    std::shared_ptr<Job> job = std::move(m_pJob);
    const bool bOvertaken = job->bOvertaken;
    const bool bLarge = job->nTextBytes >= kLargeText;
    bool bReleaseMemory = bLarge;
    if (!bOvertaken)
    {
        const bool bOnRequest = std::exchange(m_bOnRequest, false) || job->bOnRequest;
        if (m_settingsOf().bSpy || bOnRequest)
        {
            Write(*job);
            // Our large write before this one has just been freed.
            if (std::exchange(m_bLargeWrite, bLarge))
                bReleaseMemory = true;
        }
        else
            End();
    }
    job.reset();
    if (bReleaseMemory)
        ReleaseFreedMemory();
    if (!bOvertaken)
        return;
    // The newer copy gets its cycle now: at once when it has been read, else once it is.
    if (m_newer)
    {
        m_state = State::Reading;
        const ClipboardContent newer = std::move(*m_newer);
        m_newer.reset();
        Decide(newer);
    }
    else if (m_bReadPending)
        m_state = State::Reading;
    else
        End();
}

void CSpyCycle::Write(Job& job)
{
    if (job.pGuessed && job.pGuessed == m_pGuessed && job.nGuessed >= 0)
        m_nGuessed = job.nGuessed;
    // No code: the clipboard keeps the copy exactly as it is.
    if (job.bNoCode)
    {
        End();
        emit CycleEnded(CycleOutcome::NoCode, job.nTextBytes);
        return;
    }
    m_state = State::Writing;
    CycleOutcome outcome = CycleOutcome::Failed;
    if (job.conversion.outcome == Conversion::Converted)
        outcome = job.bHighlighted ? CycleOutcome::Converted : CycleOutcome::Unhighlighted;
    const bool bKept = job.pResult && job.pResult->Bytes().size() <= kMaxRichPasteResult;
    m_pLastResult = bKept ? job.pResult : nullptr;
    m_pLargeResult = job.pResult;
    m_pLastCopied = job.pCopied;
    try
    {
        // Shown first: the clipboard takes the result over. Highlighted code that failed leaves
        // the copy as it is.
        emit ResultReady(job.pResult->Bytes());
        if (job.written.text)
            m_clipboard.Write(std::move(job.written));
    }
    catch (const std::bad_alloc&)
    {
        // No room for the write: the copy stays on the clipboard as it is.
    }
    End();
    emit CycleEnded(outcome, job.nTextBytes);
}

bool CSpyCycle::CopyResult()
{
    const std::shared_ptr<const CFormatBytes> pResult = LastResult();
    if (!pResult || m_state != State::Idle)
        return false;
    const SpySettings settings = m_settingsOf();
    const Flavour flavour = m_pLastCopied ? settings.flavour : Flavour::HtmlSource;
    m_state = State::Writing;
    try
    {
        m_clipboard.Write(WrittenResult(flavour, settings.bRichPaste, m_pLastCopied, pResult,
                                        {settings.bPreformatted != 0, settings.pictureFont, settings.nPictureScale}));
    }
    catch (const std::bad_alloc&)
    {
        // No room for the write: the clipboard stays as it is.
    }
    m_state = State::Idle;
    return true;
}

void CSpyCycle::WriteOwn(std::string text)
{
    const State state = std::exchange(m_state, State::Writing);
    m_clipboard.WriteText(std::move(text), {});
    m_state = state;
}

void CSpyCycle::End()
{
    m_state = State::Idle;
    m_flag.reset();
}
