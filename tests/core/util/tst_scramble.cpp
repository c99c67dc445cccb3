/*
 * Checks two ways of scrambling bytes and the settings behind them. xorScramble() xors the text
 * with the decimal digits of the key, repeated along the text, and the rows show which bytes it
 * keeps. tableScramble() uses the low and high masks from WireSettings and undoes itself when
 * applied twice. These settings are shared by the whole process, so each test starts by putting
 * back the defaults.
 */
#include "core/util/scramble.h"
#include "core/util/wiresettings.h"

#include <QtTest>

class TestScramble : public QObject
{
    Q_OBJECT
private slots:
    void init() { WireSettings::resetToDefaults(); }

    void xorScramble_data();
    void xorScramble();
    void xorLeavesNonAsciiAndPunctuation();
    void emptyTextStaysEmpty();
    void tableScrambleIsItsOwnInverse_data();
    void tableScrambleIsItsOwnInverse();
    void tableScrambleStaysPrintable();
    void tableScrambleLeavesControlAndNonAscii();
    void tableScrambleKeyZeroIsGuest();
    void tableScrambleUsesTheConfiguredMasks();
    void invalidMasksAreRefused();
    void guestIdMustHaveFourDigits();
};

void TestScramble::xorScramble_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");
    // key digit 1: a^1 is '`' (kept), b<->c swap, Z^1 is '[' (kept)
    QTest::newRow("digit one") << QByteArray("abcZ") << 1 << QByteArray("acbZ");
    // key 10: digits 1,0 -> "b"^1="c", "b"^0 unchanged, "b"^1="c"
    QTest::newRow("digit zero changes nothing") << QByteArray("bbb") << 10 << QByteArray("cbc");
    // key 12: positions use 1,2,1,2: 'a'^1='`' kept, 'a'^2='c', 'a'^1 kept, 'a'^2='c'
    QTest::newRow("digits repeat") << QByteArray("aaaa") << 12 << QByteArray("acac");
    // key 305: 3,0,5 -> '0'^3='3', '0'^0='0', '0'^5='5', '0'^3='3'
    QTest::newRow("three digits, most significant first") << QByteArray("0000") << 305 << QByteArray("3053");
    // Key 0 counts as having no digits at all and leaves the text as it is.
    QTest::newRow("key without digits") << QByteArray("abc") << 0 << QByteArray("abc");
}

void TestScramble::xorScramble()
{
    QFETCH(QByteArray, text);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);
    // The leading colons pick the free function; without them the name would mean this test slot.
    QCOMPARE(::xorScramble(text, key), expected);
}

// The UTF-8 bytes of the Chinese text are all 0x80 or above, and a digit changes only the low four
// bits, so no xor could turn them into letters or digits.
void TestScramble::xorLeavesNonAsciiAndPunctuation()
{
    const QByteArray chinese = QString::fromUtf8("学习").toUtf8();
    QCOMPARE(::xorScramble(chinese, 1234567), chinese);
    // '!' ^ 1 = ' ', '/' ^ 1 = '.', both punctuation: unchanged
    QCOMPARE(::xorScramble("!/", 1), QByteArray("!/"));
}

void TestScramble::emptyTextStaysEmpty()
{
    QCOMPARE(::xorScramble(QByteArray(), 0), QByteArray());
    QCOMPARE(::xorScramble(QByteArray(), 42), QByteArray());
    QCOMPARE(tableScramble(QByteArray(), 0), QByteArray());
    QCOMPARE(tableScramble(QByteArray(), 4321), QByteArray());
}

void TestScramble::tableScrambleIsItsOwnInverse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("key");
    // All 95 characters from 0x20 to 0x7E, enough to repeat a four-digit key more than twenty
    // times.
    QByteArray printable;
    for (int c = 0x20; c <= 0x7E; ++c)
        printable.append(char(c));
    QTest::newRow("all printable, guest key") << printable << 0;
    QTest::newRow("all printable, key 9876") << printable << 9876;
    QTest::newRow("all printable, key 1") << printable << 1;
    QTest::newRow("password") << QByteArray("P@ssw0rd~{}|") << 2468;
}

void TestScramble::tableScrambleIsItsOwnInverse()
{
    QFETCH(QByteArray, text);
    QFETCH(int, key);
    const QByteArray once = tableScramble(text, key);
    // A scramble that did nothing would be its own inverse too; this check rules that out.
    QVERIFY(once != text);
    QCOMPARE(tableScramble(once, key), text);
}

void TestScramble::tableScrambleStaysPrintable()
{
    // Each character goes through alone, so a failure message names the exact key and character.
    for (int key : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8096 }) {
        for (int c = 0x20; c <= 0x7E; ++c) {
            const QByteArray out = tableScramble(QByteArray(1, char(c)), key);
            // Where char is signed, a byte above 0x7F would otherwise turn up as a negative number
            // in the range check.
            const int r = static_cast<unsigned char>(out[0]);
            QVERIFY2(r >= 0x20 && r <= 0x7E, qPrintable(QString("key %1 char %2").arg(key).arg(c)));
        }
    }
}

void TestScramble::tableScrambleLeavesControlAndNonAscii()
{
    const QByteArray text = QByteArray("\x01\t\n\x1f", 4) + QString::fromUtf8("密码").toUtf8();
    QCOMPARE(tableScramble(text, 5), text);
}

void TestScramble::tableScrambleKeyZeroIsGuest()
{
    const QByteArray text("secret-Password_123");
    QCOMPARE(tableScramble(text, 0), tableScramble(text, WireSettings::guestUserId()));
    // Changing the guest id changes what key 0 does from the next call on, so the id is looked up
    // when scrambling.
    QVERIFY(WireSettings::setGuestUserId(4711));
    QCOMPARE(tableScramble(text, 0), tableScramble(text, 4711));
}

void TestScramble::tableScrambleUsesTheConfiguredMasks()
{
    // An xor with 0 changes nothing, so the text must come back as it was; this also shows that
    // masks of 0 are accepted.
    QVector<quint32> zero(10, 0);
    QVERIFY(WireSettings::setMasks(zero, zero));
    QCOMPARE(tableScramble("Hello, world", 1234), QByteArray("Hello, world"));
    // With the same mask in all ten places the digits of the key make no difference, and the
    // result shows which table a character uses: 'A' the low one, 'a' and '}' the high one.
    QVector<quint32> low(10, 0x01), high(10, 0x02);
    QVERIFY(WireSettings::setMasks(low, high));
    // 'A'(0x41)^1 = '@'; 'a'(0x61)^2 = 'c'; '}'(0x7D)^2 = 0x7F -> stays '}'
    QCOMPARE(tableScramble("Aa}", 1111), QByteArray("@c}"));
}

void TestScramble::invalidMasksAreRefused()
{
    const QVector<quint32> good = WireSettings::defaultLowMasks();
    // Nine entries, one short of the ten that the accepted tables have.
    QVERIFY(!WireSettings::setMasks(QVector<quint32>(9, 0), good));
    // 0x40 moves 0x20..0x3F into 0x60..0x7F, where the other table applies: not an involution
    QVector<quint32> breaking = good;
    // For example '!' (0x21) would become 'a' (0x61), and the second pass would then use the high
    // mask on it and miss 0x21.
    breaking[3] = 0x40;
    QVERIFY(!WireSettings::setMasks(breaking, good));
    QVector<quint32> tooBig = good;
    // 200 is 0xC8 and has the top bit set, which would carry a character out of ASCII.
    tooBig[0] = 200;
    QVERIFY(!WireSettings::setMasks(good, tooBig));
    // Refused tables leave the current ones in force.
    QCOMPARE(WireSettings::lowMasks(), good);
}

void TestScramble::guestIdMustHaveFourDigits()
{
    // 999 and 10000 lie just outside the four-digit range, and 1000 below is its lowest value.
    QVERIFY(!WireSettings::setGuestUserId(999));
    QVERIFY(!WireSettings::setGuestUserId(10000));
    QCOMPARE(WireSettings::guestUserId(), int(WireSettings::kDefaultGuestUserId));
    QVERIFY(WireSettings::setGuestUserId(1000));
    QCOMPARE(WireSettings::guestUserId(), 1000);
}

QTEST_GUILESS_MAIN(TestScramble)
#include "tst_scramble.moc"
