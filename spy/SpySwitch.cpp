/*
 * Carries the view's commands, tray clicks and hot key into its settings, and tells menu items
 * whether they are checked and enabled. OnCmdMsg sends a command to a handler, which changes a
 * member and emits StateChanged; OnUpdateCmdUI reads the same members back. The spy cycle isn't
 * told of a new switch or flavour, since it asks the view for its settings when it needs them. The
 * name functions turn choices into the words that the profile and the menu items hold, and back.
 */
#include "spy/SpyView.h"

#include <QAction>

namespace
{
constexpr std::string_view kAutoName = "auto";
constexpr std::string_view kCodeFlavourName = "code";

int CommandOf(const QAction* item)
{
    return item->data().toInt();
}
} // namespace

// Auto is tested before the range, since its -2 would otherwise count as out of range: -2 gives
// "auto", while -1 or an index past the table gives an empty name.
std::string ChoiceName(int nLanguage)
{
    if (nLanguage == kAutoLanguage)
        return std::string(kAutoName);
    if (nLanguage < 0 || static_cast<size_t>(nLanguage) >= g_languages.size())
        return {};
    return g_languages[static_cast<size_t>(nLanguage)].pszName;
}

int ChoiceOfName(std::string_view name)
{
    return name == kAutoName ? kAutoLanguage : FindLanguage(name);
}

std::string FlavourName(Flavour flavour)
{
    return std::string(flavour == Flavour::HighlightedCode ? kCodeFlavourName : "html");
}

// Whatever isn't "code", an empty name included, means HTML source, so a profile without an entry
// needs no case of its own.
Flavour FlavourOfName(std::string_view name)
{
    return name == kCodeFlavourName ? Flavour::HighlightedCode : Flavour::HtmlSource;
}

void CSpyView::SetSpy(int bSpy)
{
    m_bSpy = bSpy;
    emit StateChanged();
}

// Returns whether the command was handled. A language name that yields -1 falls through to false,
// so OnLanguage never gets one from here.
bool CSpyView::OnCmdMsg(int nCommand, const QString& extra)
{
    if (nCommand == kCommandSpy)
        OnSpy();
    else if (nCommand == kCommandProperties)
        OnProperties();
    else if (nCommand == kCommandPreformatted)
        OnPreformatted();
    else if (nCommand == kCommandRichPaste)
        OnRichPaste();
    else if (nCommand == kCommandConvertNow)
        m_cycle.ConvertNow();
    else if (nCommand == kCommandFlavour)
    {
        m_flavour = FlavourOfName(extra.toStdString());
        emit StateChanged();
    }
    else if (nCommand == kCommandCopyResult)
        m_cycle.CopyResult();
    else if (nCommand == kCommandSaveHtml)
        OnSaveHtml();
    else if (nCommand == kCommandLanguage && ChoiceOfName(extra.toStdString()) != -1)
        OnLanguage(extra);
    else
        return false;
    return true;
}

// The result is whether the item is enabled; the check mark is set on the way, as a side effect.
bool CSpyView::OnUpdateCmdUI(QAction* item) const
{
    const int nCommand = CommandOf(item);
    if (nCommand == kCommandSpy)
        OnUpdateSpy(item);
    else if (nCommand == kCommandPreformatted)
        OnUpdatePreformatted(item);
    else if (nCommand == kCommandRichPaste)
        OnUpdateRichPaste(item);
    else if (nCommand == kCommandLanguage)
        OnUpdateLanguage(item);
    else if (nCommand == kCommandFlavour)
        OnUpdateFlavour(item);
    else if (nCommand == kCommandCopyResult || nCommand == kCommandSaveHtml)
        // Enabled once there is a result.
        return m_cycle.LastResult() != nullptr;
    else // enabled, without a check mark
        return nCommand == kCommandProperties || nCommand == kCommandConvertNow;
    return true;
}

void CSpyView::OnTrayNotify(int, TrayMouse message)
{
    if (message == TrayMouse::LeftButtonUp || message == TrayMouse::RightButtonUp ||
        message == TrayMouse::Activate || message == TrayMouse::ContextMenu)
        OnSpy();
}

// The beep confirms the switch, as the window may be out of sight when the keys are pressed.
void CSpyView::OnHotKey(int nId)
{
    if (nId != kHotKeyId)
        return;
    m_beep.Beep();
    OnSpy();
}

void CSpyView::OnSpy()
{
    SetSpy(m_bSpy ? 0 : 1);
}

void CSpyView::OnPreformatted()
{
    m_bPreformatted = m_bPreformatted ? 0 : 1;
    emit StateChanged();
}

void CSpyView::OnRichPaste()
{
    m_bRichPaste = m_bRichPaste ? 0 : 1;
    emit StateChanged();
}

void CSpyView::OnLanguage(const QString& name)
{
    SetLanguage(ChoiceOfName(name.toStdString()));
}

void CSpyView::OnUpdateSpy(QAction* item) const
{
    item->setChecked(m_bSpy != 0);
}

void CSpyView::OnUpdatePreformatted(QAction* item) const
{
    item->setChecked(m_bPreformatted != 0);
}

void CSpyView::OnUpdateRichPaste(QAction* item) const
{
    item->setChecked(m_bRichPaste != 0);
}

// Compares names, not indexes: with m_nLanguage at -2, the item whose property is "auto" gets the
// mark.
void CSpyView::OnUpdateLanguage(QAction* item) const
{
    item->setChecked(item->property(kLanguageProperty).toString().toStdString() == ChoiceName(m_nLanguage));
}

void CSpyView::OnUpdateFlavour(QAction* item) const
{
    item->setChecked(FlavourOfName(item->property(kFlavourProperty).toString().toStdString()) == m_flavour);
}
