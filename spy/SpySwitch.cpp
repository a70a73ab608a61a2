#include "spy/SpyView.h"

#include <QAction>

namespace
{
bool IsLanguageCommand(int nCommand)
{
    return nCommand >= kFirstLanguageCommand &&
           nCommand < kFirstLanguageCommand + kExactLanguageCount;
}

int CommandOf(const QAction* item)
{
    return item->data().toInt();
}
} // namespace

void CSpyView::SetSpy(int bSpy)
{
    m_bSpy = bSpy;
    emit StateChanged();
}

bool CSpyView::OnCmdMsg(int nCommand)
{
    if (nCommand == kCommandSpy)
        OnSpy();
    else if (nCommand == kCommandProperties)
        OnProperties();
    else if (nCommand == kCommandPreformatted)
        OnPreformatted();
    else if (nCommand == kCommandRichPaste)
        OnRichPaste();
    else if (IsLanguageCommand(nCommand))
        OnLanguage(nCommand);
    else
        return false;
    return true;
}

bool CSpyView::OnUpdateCmdUI(QAction* item) const
{
    const int nCommand = CommandOf(item);
    if (nCommand == kCommandSpy)
        OnUpdateSpy(item);
    else if (nCommand == kCommandPreformatted)
        OnUpdatePreformatted(item);
    else if (nCommand == kCommandRichPaste)
        OnUpdateRichPaste(item);
    else if (IsLanguageCommand(nCommand))
        OnUpdateLanguage(item);
    else
        return nCommand == kCommandProperties; // enabled, without a check mark
    return true;
}

void CSpyView::OnTrayNotify(int, TrayMouse message)
{
    if (message == TrayMouse::LeftButtonUp || message == TrayMouse::RightButtonUp ||
        message == TrayMouse::Activate || message == TrayMouse::ContextMenu)
        OnSpy();
}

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

void CSpyView::OnLanguage(int nCommand)
{
    SetLanguage(nCommand - kFirstLanguageCommand);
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

void CSpyView::OnUpdateLanguage(QAction* item) const
{
    item->setChecked(CommandOf(item) == kFirstLanguageCommand + m_nLanguage);
}
