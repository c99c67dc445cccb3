/*
 * The test program starts itself again as a child process that dies on purpose, so the test
 * process survives and can look at what the crash left behind. main() turns to runChild() when it
 * gets "--crash-child" and runs the test class otherwise. startChild() hands the child a way of
 * dying and a dump folder; the tests then wait for its end and check the exit status or the .dmp
 * files in that folder. Only the refusal test calls install() in the test process, as nothing
 * crashes there.
 */
#include "platform/crashhandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/mman.h>
#include <stdexcept>

// The child mode: install the handler into the given folder and die the requested way.
static int runChild(const QString& how, const QString& dir)
{
    // Codes 3, 4 and 5 are all normal exits, so a child that could not install the handler, map
    // its page or die fails the test's CrashExit check instead of passing for a crash.
    if (!CrashHandler::install(dir))
        return 3;
    if (how == "segv") {
        // A write into a page mapped without access: a real fault, and no undefined behaviour
        // for the sanitizers to stop first (a null store would be).
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return 5;
        *static_cast<volatile int*>(page) = 1;
    } else if (how == "abort") {
        std::abort();
    } else if (how == "fpe") {
        std::raise(SIGFPE);
    } else if (how == "bus") {
        std::raise(SIGBUS);
    } else if (how == "ill") {
        std::raise(SIGILL);
    } else if (how == "throw") {
        throw std::runtime_error("escaped");
    } else if (how == "exit") {
        return 0;
    }
    // Reached when the word is unknown, or when the raised signal did not end the process.
    return 4;
}

class TestCrashHandler : public QObject
{
    Q_OBJECT
private slots:
    void crashLeavesOneDumpAndDies_data();
    void crashLeavesOneDumpAndDies();
    void cleanExitLeavesNoDump();
    void missingFolderIsCreated();
    void uncreatableFolderIsRefused();

private:
    QProcess* startChild(const QString& how, const QString& dir);
};

QProcess* TestCrashHandler::startChild(const QString& how, const QString& dir)
{
    // The test object owns the process, so callers don't delete it; it lives until the test object
    // goes.
    auto* child = new QProcess(this);
    child->setProgram(QCoreApplication::applicationFilePath());
    child->setArguments({ "--crash-child", how, dir });
    child->start();
    return child;
}

void TestCrashHandler::crashLeavesOneDumpAndDies_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signal");
    QTest::newRow("segv") << "segv" << int(SIGSEGV);
    QTest::newRow("abort") << "abort" << int(SIGABRT);
    QTest::newRow("fpe") << "fpe" << int(SIGFPE);
    QTest::newRow("bus") << "bus" << int(SIGBUS);
    QTest::newRow("ill") << "ill" << int(SIGILL);
    // Nothing catches the exception on its way out of main(), so std::terminate() runs and ends in
    // abort(): SIGABRT is expected, as in the "abort" row.
    QTest::newRow("uncaught exception") << "throw" << int(SIGABRT);
}

void TestCrashHandler::crashLeavesOneDumpAndDies()
{
    QFETCH(QString, how);
    QFETCH(int, signal);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QProcess* child = startChild(how, tmp.path());
    // False after 30 seconds or if the child never started, so a handler that hangs fails here.
    QVERIFY(child->waitForFinished(30000));
    // The handler re-raises, so the process still dies from its signal.
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);

    const QStringList dumps = QDir(tmp.path()).entryList({ "*.dmp" }, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    // The name must be a lower-case version 4 UUID: "0f8c2a1e-5b7d-4c3a-9e21-7d4f6b8a0c55.dmp"
    // fits, but with "1c3a" as its third group it would not.
    QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp$")
                 .match(dumps.first()).hasMatch(),
        qPrintable(dumps.first()));
    QFile dump(tmp.filePath(dumps.first()));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    QVERIFY2(text.contains("signal: " + QByteArray::number(signal)), text.constData());
    QVERIFY(text.contains("backtrace:"));
}

void TestCrashHandler::cleanExitLeavesNoDump()
{
    QTemporaryDir tmp;
    QProcess* child = startChild("exit", tmp.path());
    QVERIFY(child->waitForFinished(30000));
    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->exitCode(), 0);
    QVERIFY(QDir(tmp.path()).entryList({ "*.dmp" }, QDir::Files).isEmpty());
}

void TestCrashHandler::missingFolderIsCreated()
{
    QTemporaryDir tmp;
    // Neither "a" nor "a/b" exists yet, so install() has to create three levels before the crash.
    const QString dir = tmp.filePath("a/b/dmpFiles");
    QProcess* child = startChild("segv", dir);
    QVERIFY(child->waitForFinished(30000));
    QCOMPARE(QDir(dir).entryList({ "*.dmp" }, QDir::Files).size(), 1);
}

void TestCrashHandler::uncreatableFolderIsRefused()
{
    QTemporaryDir tmp;
    QFile blocker(tmp.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder can't be made beneath a regular file whatever the user's rights, so this also holds
    // when the tests run as root.
    QVERIFY(!CrashHandler::install(tmp.filePath("file/dmpFiles")));
    QVERIFY(!CrashHandler::install(QString()));
}

int main(int argc, char** argv)
{
    // The four arguments are the program, the flag, the way of dying and the folder. Testing them
    // first keeps them away from QTest, which would not know them.
    if (argc == 4 && QByteArray(argv[1]) == "--crash-child")
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    TestCrashHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashhandler.moc"
