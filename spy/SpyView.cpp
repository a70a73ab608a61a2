#include "spy/SpyView.h"

#include "configs/PropertiesDlg.h"
#include "profile/Profile.h"
#include "res/Version.h"
#include "spy/FixedWidthFont.h"

#include "engine/HtmlPage.h"
#include "engine/InlineStyle.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>

namespace
{
constexpr const char* kRichPasteKey = "RichPaste";
// The language chosen last, by its ChoiceName; written once one other than C++ was chosen.
constexpr const char* kLanguageKey = "Language";
constexpr const char* kFirstLanguage = "cpp";
constexpr const char* kFlavourKey = "Flavour";
// The view shows at most this much of a result: a text document slows down far beyond it.
constexpr size_t kShownSize = size_t{256} << 10;

// Kept word for word as Snipmark has always shown it, "raskbar" included, with what a copy
// becomes in each way: the source of its translations; %1 is the version.
const char* const kUsageText = QT_TRANSLATE_NOOP(
    "CSpyView",
    "Snipmark version %1\r\n\r\nUsage:\r\n1. Activate 'spy clipboard' option.\r\n2. Copy a "
    "fragment of code to the clipboard.\r\n3. Paste it into HTML document (it will be already "
    "converted).\r\n\r\nYou can specify various options in the 'Properties' dialog.\r\nChoose "
    "language using Tool Bar.\r\n\r\nTip: you can toggle spy mode on and off using menu, "
    "toolbar, raskbar icon or Ctrl+Alt+Shift+S hot key.\r\n\r\n"
    "What a copy becomes: under Convert > HTML source, the way at first, the clipboard's text is "
    "the HTML, to paste into an HTML document. Under Convert > Highlighted code, the text stays "
    "exactly as copied, and word processors, mail, web editors and chat programs paste it in "
    "colour (as formatted text, RTF or a picture).\r\nUnder Auto, text that is no code, such as "
    "a link or a sentence, is left alone.\r\n\r\n"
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
          [this] {
              return SpySettings{m_bSpy != 0, m_bPreformatted, m_decorations, m_bRichPaste != 0,
                                 m_flavour, font(), 2 * devicePixelRatioF()};
          },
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


void CSpyView::OnCreate()
{
    const auto profile = OpenProfile();
    // A first start guesses, so that a link or a sentence copied is left alone.
    const bool bFirstStart = profile->allKeys().isEmpty();
    ReadProfile(*profile, m_decorations, m_strCfgName);
    m_bRichPaste = ReadSwitch(*profile, kRichPasteKey) ? 1 : 0;
    m_flavour = FlavourOfName(ReadName(*profile, kFlavourKey));
    // A name we do not know, or none, leaves C++; only the chosen converter is built.
    const int nChosen = ChoiceOfName(ReadName(*profile, kLanguageKey));
    SetLanguage(nChosen != -1 ? nChosen : bFirstStart ? kAutoLanguage : 0);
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
    WriteName(profile, kFlavourKey, FlavourName(m_flavour), "html");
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

void CSpyView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy)
        OnCopySelection();
    else
        QPlainTextEdit::keyPressEvent(event);
}

void CSpyView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    // Qt names its copy item so.
    if (QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy")))
    {
        disconnect(copy, &QAction::triggered, nullptr, nullptr);
        connect(copy, &QAction::triggered, this, &CSpyView::OnCopySelection);
    }
    menu->exec(event->globalPos());
    delete menu;
}

void CSpyView::OnCopySelection()
{
    QString selected = textCursor().selectedText();
    if (selected.isEmpty())
        return;
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (m_flavour == Flavour::HighlightedCode)
        return m_cycle.WriteOwn(selected.toStdString());
    // The HTML source, through the session's clipboard as any other program's copy is (Qt's own
    // clipboard is XWayland's under Wayland, which native programs do not see): converted when
    // spying.
    m_clipboard.WriteText(selected.toStdString(), {});
    m_cycle.OnDrawClipboard();
}

// A complete page, as snipmark-convert --page writes it, titled after the file.
void CSpyView::OnSaveHtml()
{
    const std::shared_ptr<const CFormatBytes> result = m_cycle.LastResult();
    if (!result)
        return;
    const QString path = QFileDialog::getSaveFileName(window(), tr("Save as HTML"), QString(),
                                                      tr("HTML pages (*.html *.htm);;All files (*)"));
    if (path.isEmpty())
        return;
    const std::string page = HtmlPageStart(QFileInfo(path).fileName().toStdString(), DefaultStyleSheet()) +
                             result->Bytes() + std::string(HtmlPageEnd());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(page.data(), static_cast<qint64>(page.size())) != static_cast<qint64>(page.size()) ||
        !file.flush())
        QMessageBox::warning(window(), tr("Save as HTML"),
                             tr("The page could not be saved to %1: %2").arg(path, file.errorString()));
}
