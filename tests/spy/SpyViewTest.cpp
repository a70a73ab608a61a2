#include "tests/spy/FakePlatform.h"
#include "tests/spy/TemporaryHome.h"
#include "spy/SpyView.h"

#include "profile/Profile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace
{
class CThrowingConverter : public CConverter
{
public:
    using CConverter::CConverter;
    const std::string& Convert(const char*) override { throw std::runtime_error("scanner bug"); }
};

QString Shown(const std::string& text)
{
    return QString::fromStdString(text).replace("\r\n", "\n");
}
} // namespace

class SpyViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartWithoutProfile();
    void shutDownWritesTheProfile();
    void emptyStoredValueStaysEmpty();
    void setLanguageBuildsOnlyForANewLanguage();
    void spyOffLeavesTheClipboardAlone();
    void spyCycleConvertsOnceAndShows_data();
    void spyCycleConvertsOnceAndShows();
    void contentWithoutTextIsLeftAlone();
    void failingConverterYieldsTheErrorText();
    void failedConverterConstructionYieldsTheErrorText();
    void commandsTheViewHandles();

private:
    QString ProfilePath() const { return m_home.filePath("config/Snipmark/Snipmark.ini"); }

    QTemporaryDir m_home;
    CFakeClipboard m_clipboard;
};

void SpyViewTest::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
}

void SpyViewTest::init()
{
    QFile::remove(ProfilePath());
    m_clipboard.m_text.reset();
    m_clipboard.m_nWrites = 0;
}

void SpyViewTest::firstStartWithoutProfile()
{
    CSpyView view(m_clipboard);
    view.OnCreate();
    QCOMPARE(view.m_decorations, DecorationSet::Defaults());
    QCOMPARE(view.m_strCfgName, "");
    QCOMPARE(view.m_nLanguage, 0);
    QVERIFY(view.m_pConverter);
    QCOMPARE(view.m_bPreformatted, 1);
    QCOMPARE(view.m_bSpy, 0);
    QCOMPARE(view.toPlainText(), Shown(kUsageText));
    QVERIFY(!view.isReadOnly());
    QCOMPARE(view.lineWrapMode(), QPlainTextEdit::NoWrap);
}

void SpyViewTest::shutDownWritesTheProfile()
{
    {
        CSpyView view(m_clipboard);
        view.OnCreate();
        view.m_decorations.m_slots[DecorationSet::Keyword] = "<B>";
        view.m_decorations.m_nTabSize = 2;
        view.m_strCfgName = "bold";
        view.SetLanguage(1);
        view.SetSpy(1);
        view.OnDestroy();
    }
    QSettings profile(ProfilePath(), QSettings::IniFormat);
    profile.beginGroup("Configuration");
    QCOMPARE(profile.childKeys().size(), 16);
    QCOMPARE(profile.value("Keyword").toString(), "<B>");
    QCOMPARE(profile.value("Keyword2").toString(), "</SPAN>");
    QCOMPARE(profile.value("CfgName").toString(), "bold");
    QCOMPARE(profile.value("Tabsize").toInt(), 2);

    // Language and spy are not kept.
    CSpyView view(m_clipboard);
    view.OnCreate();
    QCOMPARE(view.m_decorations.m_slots[DecorationSet::Keyword], "<B>");
    QCOMPARE(view.m_nLanguage, 0);
    QCOMPARE(view.m_bSpy, 0);
    QCOMPARE(view.m_bPreformatted, 1);
}

void SpyViewTest::emptyStoredValueStaysEmpty()
{
    {
        QSettings profile(ProfilePath(), QSettings::IniFormat);
        profile.setValue("Configuration/All", "");
    }
    CSpyView view(m_clipboard);
    view.OnCreate();
    QCOMPARE(view.m_decorations.Before(DecorationSet::All), "");
    QCOMPARE(view.m_decorations.After(DecorationSet::All), "</PRE>");
    view.SetSpy(1);
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_text, "a&lt;b</PRE>");
}

void SpyViewTest::setLanguageBuildsOnlyForANewLanguage()
{
    QList<int> built;
    CSpyView view(m_clipboard, [&](int nLanguage, int* pPreformatted, DecorationSet* pDecorations) {
        built.append(nLanguage);
        return CreateConverter(nLanguage, pPreformatted, pDecorations);
    });
    view.OnCreate();
    const CConverter* cpp = view.m_pConverter.get();
    view.SetLanguage(0);
    QCOMPARE(view.m_pConverter.get(), cpp);
    QVERIFY(view.OnCmdMsg(kFirstLanguageCommand + 1));
    QCOMPARE(view.m_nLanguage, 1);
    view.OnCmdMsg(kFirstLanguageCommand + 1);
    QCOMPARE(built, QList<int>({0, 1}));
}

void SpyViewTest::spyOffLeavesTheClipboardAlone()
{
    CSpyView view(m_clipboard);
    view.OnCreate();
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_text, "a<b");
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QCOMPARE(view.toPlainText(), Shown(kUsageText));

    // Switching on converts nothing by itself.
    view.SetSpy(1);
    QCOMPARE(m_clipboard.m_text, "a<b");
}

void SpyViewTest::spyCycleConvertsOnceAndShows_data()
{
    QTest::addColumn<QByteArray>("copied");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("escapes") << QByteArray("a<b") << QByteArray("<PRE>a&lt;b</PRE>");
    QTest::newRow("empty text") << QByteArray("") << QByteArray("<PRE></PRE>");
    QTest::newRow("our own HTML again")
        << QByteArray("<PRE>a&lt;b</PRE>") << QByteArray("<PRE>&lt;PRE&gt;a&amp;lt;b&lt;/PRE&gt;</PRE>");
    QTest::newRow("keyword") << QByteArray("int x;")
                             << QByteArray("<PRE><SPAN CLASS=KEYWORD>int</SPAN> x;</PRE>");
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("x\xff\x80y") << QByteArray("<PRE>x\xff\x80y</PRE>");
    QTest::newRow("ends at the first NUL")
        << QByteArray("a\0b", 3) << QByteArray("<PRE>a</PRE>");
}

void SpyViewTest::spyCycleConvertsOnceAndShows()
{
    QFETCH(QByteArray, copied);
    QFETCH(QByteArray, expected);
    CSpyView view(m_clipboard);
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.Copy(copied.toStdString());
    QCOMPARE(m_clipboard.m_text, expected.toStdString());
    QCOMPARE(m_clipboard.m_nWrites, 1);
    QCOMPARE(g_bInSpyCycle, 0);
    QCOMPARE(view.toPlainText(), QString::fromUtf8(expected));
}

void SpyViewTest::contentWithoutTextIsLeftAlone()
{
    CSpyView view(m_clipboard);
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.Copy(std::nullopt);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    QVERIFY(!m_clipboard.m_text);
    QCOMPARE(view.toPlainText(), Shown(kUsageText));
}

void SpyViewTest::failingConverterYieldsTheErrorText()
{
    CSpyView view(m_clipboard, [](int, int* pPreformatted, DecorationSet* pDecorations) {
        return std::make_unique<CThrowingConverter>(pPreformatted, pDecorations);
    });
    view.OnCreate();
    view.SetSpy(1);
    m_clipboard.Copy("int x;");
    QCOMPARE(m_clipboard.m_text, kConversionErrorText);
    QCOMPARE(view.toPlainText(), Shown(kConversionErrorText));
    QCOMPARE(g_bInSpyCycle, 0);
}

void SpyViewTest::failedConverterConstructionYieldsTheErrorText()
{
    CSpyView view(m_clipboard, [](int nLanguage, int* pPreformatted, DecorationSet* pDecorations) {
        if (nLanguage == 1)
            throw std::bad_alloc();
        return CreateConverter(nLanguage, pPreformatted, pDecorations);
    });
    view.OnCreate();
    view.SetLanguage(1);
    QCOMPARE(view.m_nLanguage, 1);
    QVERIFY(!view.m_pConverter);
    view.SetSpy(1);
    m_clipboard.Copy("Dim x");
    QCOMPARE(m_clipboard.m_text, kConversionErrorText);

    view.SetLanguage(0);
    m_clipboard.Copy("a<b");
    QCOMPARE(m_clipboard.m_text, "<PRE>a&lt;b</PRE>");
}

void SpyViewTest::commandsTheViewHandles()
{
    CSpyView view(m_clipboard);
    view.OnCreate();
    QSignalSpy changes(&view, &CSpyView::StateChanged);

    QVERIFY(view.OnCmdMsg(kCommandSpy));
    QCOMPARE(view.m_bSpy, 1);
    QVERIFY(view.OnCmdMsg(kCommandSpy));
    QCOMPARE(view.m_bSpy, 0);

    // Toggling the mode converts nothing; the next conversion uses it.
    QVERIFY(view.OnCmdMsg(kCommandPreformatted));
    QCOMPARE(view.m_bPreformatted, 0);
    QCOMPARE(m_clipboard.m_nWrites, 0);
    view.SetSpy(1);
    m_clipboard.Copy("a b");
    QCOMPARE(m_clipboard.m_text, "<PRE>a&nbsp;b</PRE>");
    QCOMPARE(changes.size(), 4);

    QVERIFY(!view.OnCmdMsg(kCommandProperties));
    QVERIFY(!view.OnCmdMsg(kFirstLanguageCommand + 4));
    QVERIFY(!view.OnCmdMsg(kCommandSpy - 1));
}

QTEST_MAIN(SpyViewTest)
#include "SpyViewTest.moc"
