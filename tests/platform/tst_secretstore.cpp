/*
 * Checks that text sealed with a key file opens again, and that every tested failure is reported.
 * init() gives each test its own temporary home and a key folder that does not exist yet; the
 * first protect() makes the folder and key. On failure protect() returns an empty string and
 * unprotect() returns its input, both with ok false. A value that was never sealed also comes back
 * unchanged, but with ok true, so callers must look at ok and not just at the text.
 */
#include "platform/secretstore.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

class TestSecretStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void keyFileIsPrivate();
    void plainValueOfAnEarlierVersionIsReadAsIs_data();
    void plainValueOfAnEarlierVersionIsReadAsIs();
    void otherKeyCannotOpen();
    void damagedValueCannotOpen();
    void damagedKeyFileIsNeitherUsedNorReplaced();
    void noKeyNoSealing();
    void defaultKeyFolderIsTheApplicationDataFolder();

private:
    std::unique_ptr<TempHome> m_home;
    QString m_keyDir;
};

void TestSecretStore::init()
{
    m_home.reset(new TempHome);
    QVERIFY(m_home->isValid());
    m_keyDir = m_home->path() + "/keys";
    SecretStore::setKeyDirForTesting(m_keyDir);
}

void TestSecretStore::cleanup()
{
    // The key folder is static state: without this reset it would still name a folder inside the
    // home removed on the next line.
    SecretStore::setKeyDirForTesting(QString());
    m_home.reset();
}

void TestSecretStore::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("scrambled password") << "Xq3#vT!p9";
    QTest::newRow("chinese") << QString::fromUtf8("密码123");
    QTest::newRow("long") << QString(5000, QLatin1Char('k'));
}

void TestSecretStore::roundTrip()
{
    QFETCH(QString, plain);
    bool ok = false;
    const QString sealed = SecretStore::protect(plain, &ok);
    QVERIFY(ok);
    QVERIFY(SecretStore::isProtected(sealed));
    // An empty string is contained in every string and a very short one could turn up by chance,
    // so only longer texts are looked for. Of the rows here just "empty" is left out.
    if (plain.size() > 3)
        QVERIFY(!sealed.contains(plain));
    QVERIFY(SecretStore::protect(plain) != sealed);   // a new nonce every time
    // Set to the opposite of the expected result, so that the true checked below must come from
    // unprotect(). The other tests start ok the same way.
    ok = false;
    QCOMPARE(SecretStore::unprotect(sealed, &ok), plain);
    QVERIFY(ok);
}

void TestSecretStore::keyFileIsPrivate()
{
    // No key exists until something is sealed; the protect() on the next line creates it.
    QVERIFY(!QFile::exists(SecretStore::keyFilePath()));
    QVERIFY(!SecretStore::protect("x").isEmpty());
    const QFileInfo key(SecretStore::keyFilePath());
    QCOMPARE(key.absolutePath(), m_keyDir);
    QCOMPARE(key.size(), qint64(32));
    // The mask keeps the group and other rights and drops the owner's. Mode 0600 leaves nothing
    // and passes; 0640 leaves ReadGroup and fails.
    QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                  | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    // The same key serves later values.
    const QByteArray before = [] { QFile f(SecretStore::keyFilePath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    SecretStore::protect("y");
    QFile f(SecretStore::keyFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestSecretStore::plainValueOfAnEarlierVersionIsReadAsIs_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("scrambled text") << "Xq3#vT!p9";
    // Being valid base64 is not enough to count as a sealed value.
    QTest::newRow("base64 of another protection") << "AQAAANCMnd8BFdERjHoAwE/Cl+s=";
    QTest::newRow("empty") << QString();
}

void TestSecretStore::plainValueOfAnEarlierVersionIsReadAsIs()
{
    QFETCH(QString, stored);
    bool ok = false;
    QCOMPARE(SecretStore::unprotect(stored, &ok), stored);
    QVERIFY(ok);
    QVERIFY(!QFile::exists(SecretStore::keyFilePath()));   // reading makes no key
}

void TestSecretStore::otherKeyCannotOpen()
{
    const QString sealed = SecretStore::protect("secret");
    QFile key(SecretStore::keyFilePath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    // The right length of 32 bytes, so the failure comes from a key that does not match and not
    // from a malformed key file.
    key.write(QByteArray(32, '\x42'));
    key.close();
    bool ok = true;
    QCOMPARE(SecretStore::unprotect(sealed, &ok), sealed);
    QVERIFY(!ok);

    // Second case: with no key file at all the sealed text must come back in the same way.
    QVERIFY(QFile::remove(SecretStore::keyFilePath()));
    ok = true;
    QCOMPARE(SecretStore::unprotect(sealed, &ok), sealed);
    QVERIFY(!ok);
}

void TestSecretStore::damagedValueCannotOpen()
{
    const QString sealed = SecretStore::protect("secret");
    QString flipped = sealed;
    const int at = int(qstrlen(SecretStore::kPrefix)) + 30;   // inside the ciphertext
    // The new character always differs from the old one and is still valid base64, so the damage
    // can't be noticed by decoding alone.
    flipped[at] = flipped[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // Four kinds of damage: a changed character, text that is not base64, a value too short to
    // hold anything, and one that lost its last 8 characters.
    for (const QString& bad : { flipped, QString(SecretStore::kPrefix) + "!!not base64!!",
                                QString(SecretStore::kPrefix) + "AAAA", sealed.left(sealed.size() - 8) }) {
        bool ok = true;
        QCOMPARE(SecretStore::unprotect(bad, &ok), bad);
        QVERIFY2(!ok, qPrintable(bad));
    }
}

void TestSecretStore::damagedKeyFileIsNeitherUsedNorReplaced()
{
    QVERIFY(QDir().mkpath(m_keyDir));
    QFile key(SecretStore::keyFilePath());
    QVERIFY(key.open(QIODevice::WriteOnly));
    // Five bytes instead of 32. The file must also stay as it is, because a new key written over
    // it could not open values sealed with the old one.
    key.write("short");
    key.close();
    bool ok = true;
    QCOMPARE(SecretStore::protect("secret", &ok), QString());
    QVERIFY(!ok);
    QVERIFY(key.open(QIODevice::ReadOnly));
    QCOMPARE(key.readAll(), QByteArray("short"));
}

void TestSecretStore::noKeyNoSealing()
{
    // A file where the key folder should be: no key can be made, and nothing comes back in the clear.
    QFile blocker(m_home->path() + "/blocked");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SecretStore::setKeyDirForTesting(m_home->path() + "/blocked/keys");
    bool ok = true;
    QCOMPARE(SecretStore::protect("secret", &ok), QString());
    QVERIFY(!ok);
}

void TestSecretStore::defaultKeyFolderIsTheApplicationDataFolder()
{
    SecretStore::setKeyDirForTesting(QString());
    QCOMPARE(QFileInfo(SecretStore::keyFilePath()).absolutePath(),
             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // This must come before protect(), which writes a key file: if the default folder lay outside
    // the temporary home, the test would stop here and leave the user's real key folder alone.
    QVERIFY(SecretStore::keyFilePath().startsWith(m_home->path()));
    const QString sealed = SecretStore::protect("secret");
    QCOMPARE(SecretStore::unprotect(sealed), QStringLiteral("secret"));
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
