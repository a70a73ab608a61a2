#include "spy/SpyView.h"

#include "configs/PropertiesDlg.h"
#include "profile/Profile.h"
#include "res/Version.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QTextDocumentFragment>

namespace
{
constexpr const char* kRichPasteKey = "RichPaste";
// The language chosen last, by its ChoiceName; written once one other than C++ was chosen.
constexpr const char* kLanguageKey = "Language";
constexpr const char* kFirstLanguage = "cpp";
// The view shows at most this much of a result: a text document slows down far beyond it.
constexpr size_t kShownSize = size_t{256} << 10;

// The system's fixed-width font. Where fontconfig does not mark it as one (Noto Sans Mono), a
// Latin family that it marks, and whose letters are all as wide.
QFont FixedWidthFont()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin))
    {
        if (!QFontDatabase::isFixedPitch(family) || QFontDatabase::isPrivateFamily(family))
            continue;
        QFont candidate = font;
        candidate.setFamily(family);
        const QFontMetrics metrics(candidate);
        if (QFontInfo(candidate).fixedPitch() &&
            metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W')))
            return candidate;
    }
    return font;
}

// Kept word for word as Snipmark has always shown it, "raskbar" included: the source of its
// translations; %1 is the version.
const char* const kUsageText = QT_TRANSLATE_NOOP(
    "CSpyView",
    "Snipmark version %1\r\n\r\nUsage:\r\n1. Activate 'spy clipboard' option.\r\n2. Copy a "
    "fragment of code to the clipboard.\r\n3. Paste it into HTML document (it will be already "
    "converted).\r\n\r\nYou can specify various options in the 'Properties' dialog.\r\nChoose "
    "language using Tool Bar.\r\n\r\nTip: you can toggle spy mode on and off using menu, "
    "toolbar, raskbar icon or Ctrl+Alt+Shift+S hot key.\r\n\r\n"
    "Please report problems with Snipmark on the project's issue tracker.");
} // namespace

// Translated: the user only reads it, and the first result replaces it.
std::string UsageText()
{
    return CSpyView::tr(kUsageText).arg(QLatin1String(SNIPMARK_SHOWN_VERSION)).toStdString();
}

CSpyView::CSpyView(IClipboard& clipboard, IHotKey& hotKey, IBeep& beep,
                   ConverterFactory createConverter, QWidget* parent)
    : QPlainTextEdit(parent), m_clipboard(clipboard), m_hotKey(hotKey), m_beep(beep),
      m_cycle(
          clipboard,
          [this] { return SpySettings{m_bSpy != 0, m_bPreformatted, m_decorations, m_bRichPaste != 0}; },
          std::move(createConverter))
{
    // The HTML's indentation lines up, each line stays one line, and nothing typed lands in
    // it; selecting and copying still work.
    setFont(FixedWidthFont());
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(NoWrap);
    connect(&m_cycle, &CSpyCycle::ResultReady, this, &CSpyView::OnResult);
    connect(&m_cycle, &CSpyCycle::CycleEnded, this, &CSpyView::CycleEnded);
}

CSpyView::~CSpyView() = default;

void CSpyView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
        return CopySelection();
    QPlainTextEdit::keyPressEvent(event);
}

void CSpyView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-copy"))
        {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CSpyView::CopySelection);
        }
    menu->exec(event->globalPos());
}

void CSpyView::CopySelection()
{
    const QString text = textCursor().selection().toPlainText();
    if (text.isEmpty())
        return;
    m_clipboard.WriteText(text.toStdString(), {});
    m_cycle.OnDrawClipboard();
}

void CSpyView::OnCreate()
{
    const auto profile = OpenProfile();
    ReadProfile(*profile, m_decorations, m_strCfgName);
    m_bRichPaste = ReadSwitch(*profile, kRichPasteKey) ? 1 : 0;
    // A name we do not know, or none, leaves C++; only the chosen converter is built.
    const int nChosen = ChoiceOfName(ReadName(*profile, kLanguageKey));
    SetLanguage(nChosen != -1 ? nChosen : 0);
    connect(&m_clipboard, &IClipboard::Changed, &m_cycle, &CSpyCycle::OnDrawClipboard);
    ShowText(UsageText());
    // Another program may hold the keys; the other ways still switch.
    connect(&m_hotKey, &IHotKey::Pressed, this, &CSpyView::OnHotKey);
    m_hotKey.Register(kHotKeyId, kHotKeys);
    SetSpy(0);
}

void CSpyView::OnDestroy()
{
    OnDestroy(*OpenProfile());
}

void CSpyView::OnDestroy(QSettings& profile)
{
    WriteProfile(profile, m_decorations, m_strCfgName);
    WriteSwitch(profile, kRichPasteKey, m_bRichPaste != 0);
    if (m_nLanguage != -1)
        WriteName(profile, kLanguageKey, ChoiceName(m_nLanguage), kFirstLanguage);
    disconnect(&m_clipboard, &IClipboard::Changed, &m_cycle, &CSpyCycle::OnDrawClipboard);
    m_hotKey.Unregister(kHotKeyId);
    disconnect(&m_hotKey, &IHotKey::Pressed, this, &CSpyView::OnHotKey);
}

void CSpyView::SetLanguage(int nIndex)
{
    if (nIndex == m_nLanguage)
        return;
    m_cycle.SetLanguage(nIndex);
    m_nLanguage = nIndex;
    emit StateChanged();
}

// The dialog edits a copy; only OK hands it back. The next conversion uses it.
void CSpyView::OnProperties()
{
    CPropertiesDlg dialog(window(), m_storeLocations);
    dialog.m_decorations = m_decorations;
    dialog.m_strCfgName = m_strCfgName;
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_decorations = dialog.m_decorations;
    m_strCfgName = dialog.m_strCfgName;
}

void CSpyView::OnResult(const std::string& strResult)
{
    ShowText(strResult);
    emit ResultShown(strResult);
}

void CSpyView::ShowText(const std::string& text)
{
    const std::string_view shown = BeginningOf(text, kShownSize);
    QString note;
    if (shown.size() < text.size())
    {
        const QLocale locale;
        note = tr("Snipmark: this result is too long to show whole. Below are its first %1 "
                  "bytes; the other %2 bytes are not shown. The clipboard holds all %3 bytes.\n\n")
                   .arg(locale.toString(qulonglong{shown.size()}),
                        locale.toString(qulonglong{text.size() - shown.size()}),
                        locale.toString(qulonglong{text.size()}));
    }
    // The document would make "\r\n" two line breaks.
    QString plain = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(note + plain);
}
