#pragma once

#include "platform/Clipboard.h"
#include "engine/Conversion.h"
#include "engine/DecorationSet.h"
#include "engine/Languages.h"
#include "spy/WrittenResult.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// Set while a spy cycle runs, from the read to the write, so that the change our own write
// causes converts nothing.
extern int g_bInSpyCycle;

// The view's choice of language that stands for Auto: each copy in the language guessed from
// its text.
constexpr int kAutoLanguage = -2;

// Builds the converter of a language; tests put in their own.
using ConverterFactory = std::function<std::unique_ptr<CConverter>(
    int nLanguage, int* pPreformatted, DecorationSet* pDecorations)>;

// What a cycle takes from the view, at the moment it needs it: whether to spy, and the settings
// of the conversion it starts.
struct SpySettings
{
    bool bSpy = false;
    int bPreformatted = 1;
    DecorationSet decorations;
    bool bRichPaste = false;
    Flavour flavour = Flavour::HtmlSource;
    // The picture's font and scale, taken on the window's thread.
    QFont pictureFont;
    qreal nPictureScale = 2;
};

// What a spy cycle did with a change of the clipboard's content.
enum class CycleOutcome
{
    Converted,
    Unhighlighted, // converted, but too large or too complex to highlight: escaped and wrapped only
    Failed,     // the error text took the text's place
    NoCode,     // under Auto, a text that is no code, left alone
    Secret,     // a password manager's secret, left alone
    NoText,     // no text on the clipboard (an image, or nothing at all), left alone
    Unreadable, // the text could not be read, left alone
};

// Keeps g_bInSpyCycle set for its lifetime.
class CSpyCycleFlag
{
public:
    CSpyCycleFlag() { g_bInSpyCycle = 1; }
    ~CSpyCycleFlag() { g_bInSpyCycle = 0; }
    CSpyCycleFlag(const CSpyCycleFlag&) = delete;
    CSpyCycleFlag& operator=(const CSpyCycleFlag&) = delete;
};

// The spy cycle, free of widgets: on each clipboard change while spying it reads the content
// once, decides, converts on a thread of its own (the guess under Auto and the rich-paste html
// too, so that the window answers whatever the text) and writes the result back from the event
// loop. A newer copy wins over one whose read or conversion is pending. Each conversion takes
// the view's settings as they are at its start, and keeps them until it ends.
class CSpyCycle : public QObject
{
    Q_OBJECT

public:
    CSpyCycle(IClipboard& clipboard, std::function<SpySettings()> settings,
              ConverterFactory createConverter = CreateConverter);
    ~CSpyCycle() override;

    // Builds the language's converter, which reads its keyword file; a conversion that runs
    // meanwhile ends with the converter it began with. Under kAutoLanguage each guessed
    // language's converter is built when first needed.
    void SetLanguage(int nLanguage);
    // Null when the language's converter could not be built, and under Auto.
    const CConverter* Converter() const { return m_pConverter.get(); }
    // Under Auto, the language the last converted copy was guessed to be, or -1.
    int GuessedLanguage() const { return m_nGuessed; }

    // The handler of IClipboard::Changed.
    void OnDrawClipboard();
    // Converts what the clipboard holds now, spying or not; a secret stays as it is.
    void ConvertNow();
    // Puts the last result on the clipboard again, in the way now chosen; false when there is
    // none. Our own write: it converts nothing.
    bool CopyResult();
    // The last result, or null before the first, and a large one once the clipboard let it go.
    std::shared_ptr<const CFormatBytes> LastResult() const
    {
        return m_pLastResult ? m_pLastResult : m_pLargeResult.lock();
    }
    // Puts text on the clipboard as our own write, which converts nothing.
    void WriteOwn(std::string text);

    // The conversions whose threads still run, those of cycles destroyed meanwhile among them:
    // a cycle never waits for its conversion to end, and leaves it what it uses. A program that
    // ends while one runs must skip the destruction of its statics (std::_Exit).
    static int RunningConversions();

signals:
    // The result, just before it goes to the clipboard.
    void ResultReady(const std::string& strResult);
    // Once for each copy the cycle read, but for the clearing that follows a secret, which is
    // the secret's: what became of it; nBytes is the size of the text read, 0 where none was.
    void CycleEnded(CycleOutcome outcome, size_t nBytes);

private:
    struct Job;
    enum class State
    {
        Idle,
        Reading,
        Converting, // on the conversion's thread
        Writing,
    };

    void Read();
    // Each takes the content's text over.
    void OnReadDone(const ClipboardContent& content);
    void Decide(const ClipboardContent& content);
    void Convert(const SpySettings& settings, std::string& text, bool bOnRequest);
    void OnConversionDone();
    void Write(Job& job);
    void End();

    IClipboard& m_clipboard;
    std::function<SpySettings()> m_settingsOf;
    ConverterFactory m_createConverter;
    // The settings of the conversion that runs or ran last; the converters point to them.
    // Shared with the conversion, which may outlive the cycle.
    std::shared_ptr<SpySettings> m_pSettings;
    // Shared with the conversion, which may outlive a change of language.
    std::shared_ptr<CConverter> m_pConverter;
    // Under Auto, the converters of the languages guessed so far; null otherwise.
    struct GuessedConverters;
    std::shared_ptr<GuessedConverters> m_pGuessed;
    int m_nGuessed = -1;
    // The read under way was asked for by ConvertNow: it converts with spying off too.
    bool m_bOnRequest = false;

    State m_state = State::Idle;
    std::optional<CSpyCycleFlag> m_flag;
    // The last copy was a password manager's secret: the next one may be its clearing.
    bool m_bAfterSecret = false;
    // The conversion and its thread; a copy came meanwhile, and what its read found once it is
    // done.
    std::shared_ptr<Job> m_pJob;
    std::thread m_conversion;
    bool m_bReadPending = false;
    std::optional<ClipboardContent> m_newer;
    // The clipboard holds a large result of ours: its memory is given back once replaced.
    bool m_bLargeWrite = false;
    // The last result and the copy it came from, where they are small enough to keep; a larger
    // result only while the clipboard holds it, so that it is freed as soon as the next copy
    // comes rather than held through the next conversion.
    std::shared_ptr<const CFormatBytes> m_pLastResult;
    std::weak_ptr<const CFormatBytes> m_pLargeResult;
    std::shared_ptr<const CFormatBytes> m_pLastCopied;
};
