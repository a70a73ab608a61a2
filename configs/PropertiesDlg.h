#pragma once

#include "configs/ConfigStore.h"
#include "engine/DecorationSet.h"

#include <QDialog>
#include <QLineEdit>

#include <array>
#include <string>

class QComboBox;
class QGroupBox;
class QToolBar;

// An edit that gives back the bytes it was given while the user leaves its text alone; shown
// text that is no valid UTF-8 comes back unchanged. A changed text is taken as UTF-8.
class CByteEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CByteEdit(const char* pszObjectName);

    void SetBytes(const std::string& bytes);
    std::string Bytes() const;

    // The width at which the edit shows text whole, and the width it shows of a text now.
    int WidthFor(const QString& text) const;
    int ShownTextWidth() const;

private:
    std::string m_strBytes;
    QString m_shown; // the text as the edit held it right after SetBytes
};

// Edits a copy of the view's decorations and tab size, and keeps, recalls and deletes named
// configurations. The store is read when the dialog shows; when it closes, after OK and Cancel
// alike, the list's changes, if any, are merged into the store as it is then.
class CPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPropertiesDlg(QWidget* parent = nullptr,
                            StoreLocations locations = StoreLocations::Standard());
    ~CPropertiesDlg() override;

    void accept() override; // OnOK
    void done(int result) override;

    std::string m_strCfgName;
    QComboBox* m_cfgCombo;
    DecorationSet m_decorations;
    QToolBar* m_cfgToolBar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sizes in dialog units follow the font.
    void CreateControls();
    QGroupBox* CreateTabSizeGroup();
    QGroupBox* CreateConfigurationsGroup();
    QGroupBox* CreateDecorationGroup();
    int DialogUnits(int n) const; // a quarter of the font's average character width
    // Into the controls when bSave is false; from them when true, false when the tab size is
    // refused (its message shown, the focus on its edit).
    bool DoDataExchange(bool bSave);
    bool ExchangeTabSize(bool bSave);
    bool RefuseTabSize(const QString& message);

    void OnInitDialog();
    void OnDestroy();
    // Once a run for each store and cause, so that every opening does not ask for a click.
    void WarnOfUnreadableStore(const StoreContents& store);
    void OnSaveConfig();
    void OnDeleteConfig();
    void OnSelChangeConfig(int nIndex);

    // The configuration list. Each item holds its own NamedConfiguration, the name's bytes
    // included, as its data: an item never lacks its record and takes it along when deleted.
    void FillConfigurationList(const ConfigurationList& sorted);
    void AddConfiguration(const NamedConfiguration& configuration); // at its sorted place
    NamedConfiguration Configuration(int nIndex) const;
    ConfigurationList TakeConfigurations();
    // Lookups ignore case; -1 when there is none.
    int FindItem(const std::string& name) const;
    void SelectItemStartingWith(const std::string& prefix);
    // The name in the combo box's edit field: the item's own bytes while it shows an item's text.
    std::string EditedName() const;

    StoreLocations m_locations;
    ConfigurationList m_read; // the list as the store gave it when the dialog opened
    bool m_bOpen = false;     // between OnInitDialog and OnDestroy
    QLineEdit* m_pTabSizeEdit = nullptr;
    std::array<CByteEdit*, DecorationSet::kSlotCount> m_slotEdits{};
};
