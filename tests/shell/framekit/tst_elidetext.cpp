#include "shell/framekit/elidetext.h"

#include <QFontMetrics>
#include <QtTest>

// Names from the service are cut to the room of their label; a name that fits stays whole.
class TestElideText : public QObject
{
    Q_OBJECT
private slots:
    void fitsOrIsCut_data();
    void fitsOrIsCut();
};

void TestElideText::fitsOrIsCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("extra");  // room beyond the text's own width
    QTest::addColumn<bool>("cut");

    const QString school = QStringLiteral("北京市第一百二十三中学实验分校");
    QTest::newRow("room to spare") << school << 10 << false;
    QTest::newRow("one pixel over") << school << 1 << false;
    // At exactly its width the elision has nothing to cut: the text fits.
    QTest::newRow("exactly its width") << school << 0 << false;
    QTest::newRow("far too narrow") << school << -120 << true;
    QTest::newRow("empty") << QString() << 0 << false;
}

void TestElideText::fitsOrIsCut()
{
    QFETCH(QString, text);
    QFETCH(int, extra);
    QFETCH(bool, cut);

    const QFont font(QStringLiteral("Noto Sans CJK SC"), 12);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + extra;
    const QString shown = elideText(font, text, width);
    if (!cut) {
        QCOMPARE(shown, text);
        return;
    }
    QVERIFY(shown != text);
    QVERIFY(shown.endsWith(QChar(0x2026)) || shown.isEmpty());
    QVERIFY(metrics.horizontalAdvance(shown) <= width);
    QVERIFY(text.startsWith(shown.left(shown.size() - 1)));
}

QTEST_MAIN(TestElideText)

#include "tst_elidetext.moc"
