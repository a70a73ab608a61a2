/*
 * Carries the decorations, the configuration's name, the tab size and single settings between
 * memory and an INI file held by QSettings. The functions that take a profile enter the one group
 * and leave it again themselves, so the caller must pass a profile with no group open. Byte
 * strings pass through ToValue on their way out and FromValue on their way in, which must stay
 * each other's inverse. The writers end with a sync, so that a change reaches the file at once.
 */
#include "profile/Profile.h"

#include <QStringList>

#include <array>

namespace
{
constexpr const char* kGroup = "Configuration";

// Every slot in the profile's order: the seven before-keys, then each "...2" key.
std::array<int, DecorationSet::kSlotCount> ProfileSlots()
{
    constexpr auto& kOrder = DecorationSet::kProfileOrder;
    std::array<int, DecorationSet::kSlotCount> order{};
    for (size_t i = 0; i < kOrder.size(); ++i)
    {
        // With seven before-keys, the one at place 0 has its "...2" partner at place 7, and the
        // one at place 6 at place 13.
        order[i] = kOrder[i];
        order[i + kOrder.size()] = kOrder[i] + DecorationSet::kAfter;
    }
    return order;
}

// Text that is valid UTF-8 is stored readable; anything else as a byte array, which QSettings
// escapes so that every byte comes back.
QVariant ToValue(const std::string& bytes)
{
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const QString text = QString::fromUtf8(data);
    // Decoding replaces what is not UTF-8, so the way back shows it: a lone byte E9 returns as EF
    // BF BD, differs, and is stored as a byte array.
    if (text.toUtf8() == data)
        return text;
    return data;
}

std::string FromValue(const QVariant& value)
{
    QByteArray data;
    // The split drops the blanks around a comma, so a,b and a, b typed by hand both come back as
    // a, b.
    if (value.typeId() == QMetaType::QByteArray)
        data = value.toByteArray();
    else if (value.typeId() == QMetaType::QStringList)
        // An unquoted comma typed by hand makes QSettings split the value.
        data = value.toStringList().join(QLatin1String(", ")).toUtf8();
    else
        data = value.toString().toUtf8();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

std::string ReadString(QSettings& profile, const char* key, const std::string& defaultValue)
{
    // A missing key gives an invalid value, a key with nothing after its equals sign a valid empty
    // one; that alone decides whether the default applies.
    const QVariant value = profile.value(key);
    return value.isValid() ? FromValue(value) : defaultValue;
}

// Any whole number that fits an int, also one the Properties dialog refuses: the dialog shows it
// to be corrected, and a tab of 0 or less vanishes.
int ReadTabSize(QSettings& profile, int defaultValue)
{
    // Blanks around the number are allowed: " 8 " gives 8, while "4.5" and "99999999999" leave ok
    // false and give the default.
    bool ok = false;
    const int size = profile.value("Tabsize").toString().trimmed().toInt(&ok);
    return ok ? size : defaultValue;
}
} // namespace

std::unique_ptr<QSettings> OpenProfile()
{
    // QSettings by default also looks in its fallback files, such as the system-wide ones, for a
    // key the user's file lacks; writes go to the user's file.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Snipmark"), QStringLiteral("Snipmark"));
}

void ReadProfile(QSettings& profile, DecorationSet& decorations, std::string& strCfgName)
{
    const DecorationSet defaults = DecorationSet::Defaults();
    profile.beginGroup(kGroup);
    for (const int slot : ProfileSlots())
        decorations.m_slots[slot] =
            ReadString(profile, DecorationSet::kSlotKeys[slot], defaults.m_slots[slot]);
    strCfgName = ReadString(profile, "CfgName", "");
    decorations.m_nTabSize = ReadTabSize(profile, defaults.m_nTabSize);
    profile.endGroup();
}

void WriteProfile(QSettings& profile, const DecorationSet& decorations,
                  const std::string& strCfgName)
{
    profile.beginGroup(kGroup);
    for (const int slot : ProfileSlots())
        profile.setValue(DecorationSet::kSlotKeys[slot], ToValue(decorations.m_slots[slot]));
    profile.setValue("CfgName", ToValue(strCfgName));
    profile.setValue("Tabsize", decorations.m_nTabSize);
    profile.endGroup();
    profile.sync();
}

bool ReadSwitch(QSettings& profile, const char* pszKey)
{
    profile.beginGroup(kGroup);
    const QString value = profile.value(pszKey).toString().trimmed();
    profile.endGroup();
    // A 2 or a yes typed by hand counts as off.
    return value == QLatin1String("1") ||
           value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void WriteSwitch(QSettings& profile, const char* pszKey, bool bOn)
{
    profile.beginGroup(kGroup);
    // Switching off a key that is present stores 0 rather than removing it. The test needs the
    // group open, or it would look for the key outside it.
    if (bOn || profile.contains(pszKey))
        profile.setValue(pszKey, bOn ? 1 : 0);
    profile.endGroup();
    profile.sync();
}

std::string ReadName(QSettings& profile, const char* pszKey)
{
    profile.beginGroup(kGroup);
    const std::string name = ReadString(profile, pszKey, "");
    profile.endGroup();
    return name;
}

void WriteName(QSettings& profile, const char* pszKey, const std::string& value,
               const char* pszDefault)
{
    profile.beginGroup(kGroup);
    // Compared by content, so pszDefault must not be null. ReadName knows nothing of this default:
    // for a choice left unwritten it returns an empty string, which its caller has to interpret.
    if (value != pszDefault || profile.contains(QLatin1String(pszKey)))
        profile.setValue(QLatin1String(pszKey), ToValue(value));
    profile.endGroup();
    profile.sync();
}
