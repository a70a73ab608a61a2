#include "platform/x11/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

class QtClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void writeReplacesEveryFormatAndKeepsEveryByte();
    void htmlGoesBesideTheText();
    void textFormatDecidesWhetherThereIsText();
    void primarySelectionIsNotWatched();
    void newsThatLeavesOurWriteInPlaceIsNoChange();
};

void QtClipboardTest::writeReplacesEveryFormatAndKeepsEveryByte()
{
    CQtClipboard clipboard;
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    auto* rich = new QMimeData;
    rich->setHtml("<b>x</b>");
    rich->setText("x");
    QGuiApplication::clipboard()->setMimeData(rich);

    const std::string bytes("<PRE>\xff\x80\0z</PRE>", 12);
    clipboard.WriteText(bytes, {});
    QCOMPARE(changes.size(), 2); // synchronously, inside our own write
    QCOMPARE(clipboard.ReadText().value_or("(unreadable)"), bytes);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList("text/plain"));
}

void QtClipboardTest::htmlGoesBesideTheText()
{
    CQtClipboard clipboard;
    const std::string text("<PRE>a\xff</PRE>", 13);
    const std::string html("<meta charset=\"utf-8\"><PRE>a\xff</PRE>", 35);
    clipboard.WriteText(text, html);
    const QMimeData* content = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(content->formats(), QStringList({"text/plain", "text/html"}));
    QCOMPARE(content->data("text/html"), QByteArray(html.data(), qsizetype(html.size())));
    QCOMPARE(clipboard.ReadText(), text);

    // The next write without html offers none.
    clipboard.WriteText(text, {});
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList("text/plain"));
}

void QtClipboardTest::textFormatDecidesWhetherThereIsText()
{
    CQtClipboard clipboard;
    clipboard.WriteText("", {});
    QVERIFY(clipboard.HasText());
    QCOMPARE(clipboard.ReadText().value_or("(unreadable)"), "");

    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    QVERIFY(!clipboard.HasText());

    auto* htmlOnly = new QMimeData;
    htmlOnly->setHtml("<b>x</b>");
    QGuiApplication::clipboard()->setMimeData(htmlOnly);
    QVERIFY(!clipboard.HasText());

    auto* utf8Only = new QMimeData;
    utf8Only->setData("text/plain;charset=utf-8", "a\xffz");
    QGuiApplication::clipboard()->setMimeData(utf8Only);
    QVERIFY(clipboard.HasText());
    QCOMPARE(clipboard.ReadText().value_or("(unreadable)"), "a\xffz");

    QGuiApplication::clipboard()->clear();
    QVERIFY(!clipboard.HasText());
}

void QtClipboardTest::primarySelectionIsNotWatched()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no primary selection");
    CQtClipboard clipboard;
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    QGuiApplication::clipboard()->setText("selected", QClipboard::Selection);
    QCOMPARE(changes.size(), 0);
}

void QtClipboardTest::newsThatLeavesOurWriteInPlaceIsNoChange()
{
    CQtClipboard clipboard;
    clipboard.WriteText("<PRE>x</PRE>", {});
    QSignalSpy changes(&clipboard, &IClipboard::Changed);
    // As when the owner before us quits after our write.
    emit QGuiApplication::clipboard()->dataChanged();
    QCOMPARE(changes.size(), 0);

    // A copy from our own view is a new copy.
    QGuiApplication::clipboard()->setText("<PRE>x</PRE>");
    QCOMPARE(changes.size(), 1);
    emit QGuiApplication::clipboard()->dataChanged();
    QCOMPARE(changes.size(), 2);
}

QTEST_MAIN(QtClipboardTest)
#include "QtClipboardTest.moc"
