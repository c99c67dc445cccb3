/*
 * Checks the INI readers and the version lookup on files written to a temporary folder that is new
 * for each test. readIni() is judged by both its return value and its output argument,
 * readIniVariant() by how it tells a missing file from a missing key.
 */
#include "core/util/fileversion.h"
#include "core/util/inifile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void readIniWithoutFileNameLeavesOutputAlone();
    void readIniValueAndMissingKey();
    void readIniVariantOfMissingFile();
    void readIniVariantTopLevelAndGroup();
    void clientVersionIsTheBuildVersion();
    void fileVersionOfOtherFilesIsEmpty();

private:
    QString write(const QByteArray& content);
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Replacing the pointer deletes the former folder with its files, so a name that a test calls
// absent really is.
void TestIniFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// Gives back an empty path when the file cannot be opened. The local QFile closes on return, so
// the content is on disk before a reader opens it.
QString TestIniFile::write(const QByteArray& content)
{
    const QString path = m_dir->filePath("settings.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

void TestIniFile::readIniWithoutFileNameLeavesOutputAlone()
{
    QString out = "untouched";
    QCOMPARE(readIni(QString(), "config", "host", &out), QString());
    QCOMPARE(out, QStringLiteral("untouched"));
}

void TestIniFile::readIniValueAndMissingKey()
{
    const QString path = write("[config]\nhost=http://127.0.0.1:8080/api\nopenglRender=1\n");
    QString out;
    QCOMPARE(readIni(path, "config", "host", &out), QStringLiteral("http://127.0.0.1:8080/api"));
    QCOMPARE(out, QStringLiteral("http://127.0.0.1:8080/api"));
    // The old text shows that a missing key overwrites the output with an empty string, whereas a
    // missing file name leaves it alone.
    out = "old";
    QCOMPARE(readIni(path, "config", "missing", &out), QString());
    QCOMPARE(out, QString());
    QCOMPARE(readIni(m_dir->filePath("absent.ini"), "config", "host", &out), QString());
}

void TestIniFile::readIniVariantOfMissingFile()
{
    QVariant out;
    QVERIFY(!readIniVariant(m_dir->filePath("switch.ini"), QString(), "UpdateSwitch", &out));
    QVERIFY(!out.isValid());
    QVERIFY(!readIniVariant(QString(), QString(), "UpdateSwitch", &out));
    QVERIFY(!out.isValid());
}

void TestIniFile::readIniVariantTopLevelAndGroup()
{
    // The same key has the value 1 at the top and 0 in the group, so a reader that mixed up the
    // two places would be caught.
    const QString path = write("UpdateSwitch=1\n[config]\nUpdateSwitch=0\nname=x\n");
    QVariant out;
    QVERIFY(readIniVariant(path, QString(), "UpdateSwitch", &out));
    QCOMPARE(out.toInt(), 1);
    QVERIFY(readIniVariant(path, "config", "UpdateSwitch", &out));
    QCOMPARE(out.toInt(), 0);
    // True although the key is missing: the result speaks for the file, and the invalid variant
    // for the key.
    QVERIFY(readIniVariant(path, "config", "missing", &out));
    QVERIFY(!out.isValid());
}

void TestIniFile::clientVersionIsTheBuildVersion()
{
    // The running test program counts as the client's own program file, so both calls must give
    // the version it was built with.
    QCOMPARE(clientVersion(), QStringLiteral(VELMORA_VERSION));
    QCOMPARE(fileVersion(QCoreApplication::applicationFilePath()), QStringLiteral(VELMORA_VERSION));
    // Reached through a link, it is still the client's own program file.
    const QString link = m_dir->filePath("client");
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
    QCOMPARE(fileVersion(link), QStringLiteral(VELMORA_VERSION));
}

void TestIniFile::fileVersionOfOtherFilesIsEmpty()
{
    // The file exists but is not the program itself; the next two cases are an absent file and no
    // name at all.
    QCOMPARE(fileVersion(write("[config]\n")), QString());
    QCOMPARE(fileVersion(m_dir->filePath("JorvDesktop.exe")), QString());
    QCOMPARE(fileVersion(QString()), QString());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
