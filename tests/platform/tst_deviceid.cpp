/*
 * Checks how a device ID comes from the machine-id file and what replaces it when that file is of
 * no use. The tests point DeviceId at files in a fresh temporary folder through a static path
 * override, which cleanup() takes back so that it can't reach the next test. A usable file gives
 * the same ID at every call; otherwise fromMachineId() returns an empty string and compute() makes
 * a new random ID each time.
 */
#include "platform/deviceid.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Hashed and random IDs share this form, so the form alone does not tell which kind an ID is.
const QRegularExpression kIdForm(QStringLiteral("^[0-9A-F]{16}$"));
}

class TestDeviceId : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hashedMachineId();
    void unusableMachineIdFallsBack_data();
    void unusableMachineIdFallsBack();
    void defaultMachineIdPath();

private:
    QString writeMachineId(const QByteArray& content, const QString& name = "machine-id");
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDeviceId::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestDeviceId::cleanup()
{
    // A null path brings back the default, which defaultMachineIdPath() relies on.
    DeviceId::setMachineIdPathForTesting(QString());
}

QString TestDeviceId::writeMachineId(const QByteArray& content, const QString& name)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

void TestDeviceId::hashedMachineId()
{
    const QByteArray raw = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    DeviceId::setMachineIdPathForTesting(writeMachineId(raw + "\n"));
    const QString id = DeviceId::fromMachineId();
    QVERIFY2(kIdForm.match(id).hasMatch(), qPrintable(id));
    // The ID is upper-case, so the raw text is raised too; otherwise an ID merely cut out of the
    // lower-case machine ID would go unnoticed.
    QVERIFY(!QString::fromLatin1(raw).toUpper().contains(id));
    QCOMPARE(DeviceId::compute(), id);
    QCOMPARE(DeviceId::compute(), id);   // the same every time

    DeviceId::setMachineIdPathForTesting(writeMachineId("00000000000000000000000000000001\n", "other"));
    QVERIFY(DeviceId::fromMachineId() != id);
}

void TestDeviceId::unusableMachineIdFallsBack_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("not yet initialised") << QByteArray("uninitialized\n") << true;
    // Twelve hex digits, where a machine ID has 32.
    QTest::newRow("too short") << QByteArray("3d1219c7c4c5\n") << true;
}

void TestDeviceId::unusableMachineIdFallsBack()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    DeviceId::setMachineIdPathForTesting(exists ? writeMachineId(content) : m_dir->filePath("absent"));
    QCOMPARE(DeviceId::fromMachineId(), QString());
    const QString first = DeviceId::compute();
    QVERIFY2(kIdForm.match(first).hasMatch(), qPrintable(first));
    QVERIFY(DeviceId::compute() != first);   // random: the caller stores it
}

void TestDeviceId::defaultMachineIdPath()
{
    QCOMPARE(DeviceId::machineIdPath(), QStringLiteral("/etc/machine-id"));
    QVERIFY(kIdForm.match(DeviceId::randomId()).hasMatch());
}

QTEST_GUILESS_MAIN(TestDeviceId)
#include "tst_deviceid.moc"
