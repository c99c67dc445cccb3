/*
 * Checks the hand-over between instances with real processes: this program holds a
 * SingleApplication for a key made from its process id and starts copies of itself with the same
 * or another key. main() chooses the role before creating an application object, since Qt allows
 * one per process. Instance wraps a child and gathers its output, so tests can follow it through
 * printed lines and its exit code; messages sent to this process are seen through
 * messageAvailable. The QTRY macros do the waiting, which keeps events flowing here meanwhile.
 */
#include "core/app/singleapplication.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <memory>

// The test program is also the other instances: started with "--instance <key> <message>" it
// builds a SingleApplication for the key. A later instance sends the message and ends with 0 when
// it was sent; a first instance prints "first", prints every message it receives as
// "got:<UTF-8 hex>" and ends on the message "quit".

namespace {

const char* const instanceOption = "--instance";

int runInstance(int argc, char** argv)
{
    const QString key = QString::fromLocal8Bit(argv[2]);
    const QString message = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    SingleApplication app(argc, argv, key);
    QTextStream out(stdout);
    if (app.isRunning()) {
        // The exit code repeats the printed result, so the parent can check the two against each
        // other.
        const bool sent = app.sendMessage(message);
        out << (sent ? "sent" : "not sent") << Qt::endl;
        return sent ? 0 : 1;
    }
    // Qt::endl also flushes. Standard output to a pipe is buffered, so without the flush the
    // parent would not see the line while this process keeps running.
    out << "first" << Qt::endl;
    QObject::connect(&app, &SingleApplication::messageAvailable, &app, [&](const QString& text) {
        // Hex keeps a message on one ASCII line whatever it contains: "quit" is printed as
        // got:71756974. The line is written before the text is tested, so the quitting message
        // appears as well.
        out << "got:" << text.toUtf8().toHex() << Qt::endl;
        if (text == QLatin1String("quit"))
            QCoreApplication::quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);  // never outlive the test
    return app.exec();
}

// One instance started as a child process; killed when the test leaves it behind.
class Instance
{
public:
    Instance(const QString& key, const QString& message = QString())
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({ QString::fromLatin1(instanceOption), key, message });
        // Errors go straight to the test's own error output, which leaves standard output for the
        // lines the tests compare.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // A failed check returns from the test function early, so the clean-up has to sit in the
    // destructor. Waiting after the kill lets QProcess collect the child before it is destroyed.
    ~Instance()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess& process() { return m_process; }
    // Everything the instance printed so far.
    QString output()
    {
        // Reading empties the process's buffer, so the pieces are added up. Otherwise a second
        // call, as the QTRY macros make, would lose the earlier lines.
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }
    // Also true for a child that could not be started, so tests go on to check its output or exit
    // status.
    bool finished() const { return m_process.state() == QProcess::NotRunning; }

private:
    QProcess m_process;
    QString m_output;
};

// Builds the line that runInstance() prints for a message; the two formats must be changed
// together.
QString received(const QString& message)
{
    return QStringLiteral("got:") + QString::fromLatin1(message.toUtf8().toHex());
}

}  // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT

private slots:
    void firstInstanceSendsNothing();
    void laterStartHandsItsMessageToTheFirst_data();
    void laterStartHandsItsMessageToTheFirst();
    void nextStartAfterTheFirstEndedBecomesFirst_data();
    void nextStartAfterTheFirstEndedBecomesFirst();

private:
    // Null if the running application object is of another class, which the first test checks
    // before using it.
    static SingleApplication* app() { return qobject_cast<SingleApplication*>(qApp); }
    static QString ownKey()
    {
        return QStringLiteral("velmora-test-%1").arg(QCoreApplication::applicationPid());
    }
};

void TestSingleApplication::firstInstanceSendsNothing()
{
    QVERIFY(app());
    QVERIFY(!app()->isRunning());
    QVERIFY(!app()->sendMessage(QString::fromLatin1(SingleApplication::otherInstanceMessage)));
}

void TestSingleApplication::laterStartHandsItsMessageToTheFirst_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("other instance") << QString::fromLatin1(SingleApplication::otherInstanceMessage);
    QTest::newRow("UTF-8 text") << QStringLiteral("打开窗口 ✓ é");
}

void TestSingleApplication::laterStartHandsItsMessageToTheFirst()
{
    QFETCH(QString, message);
    // Created before the child starts, so the signal cannot be missed if the message arrives while
    // the test is still waiting for the child to end.
    QSignalSpy spy(app(), &SingleApplication::messageAvailable);

    Instance later(ownKey(), message);
    QTRY_VERIFY_WITH_TIMEOUT(later.finished(), 10000);
    // Comes before the exit code, which has no meaning for a process that crashed.
    QCOMPARE(later.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.output().trimmed(), QStringLiteral("sent"));
    QCOMPARE(later.process().exitCode(), 0);

    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), message);
}

void TestSingleApplication::nextStartAfterTheFirstEndedBecomesFirst_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("killed") << "kill";
    QTest::newRow("terminated") << "terminate";
    QTest::newRow("quit") << "quit";
}

void TestSingleApplication::nextStartAfterTheFirstEndedBecomesFirst()
{
    QFETCH(QString, ending);
    // Each row gets its own key, such as velmora-test-4711-killed for process 4711. Neither this
    // process nor an earlier row then holds it.
    const QString key = ownKey() + QStringLiteral("-") + QString::fromLatin1(QTest::currentDataTag());

    {
        Instance first(key);
        // The child must have claimed the key before it is ended. Killed earlier, it would leave
        // nothing behind and the test would prove little.
        QTRY_COMPARE_WITH_TIMEOUT(first.output().trimmed(), QStringLiteral("first"), 10000);
        if (ending == "kill") {
            first.process().kill();
        } else if (ending == "terminate") {
            first.process().terminate();
        } else {
            Instance quitter(key, QStringLiteral("quit"));
            QTRY_VERIFY_WITH_TIMEOUT(quitter.finished(), 10000);
            QCOMPARE(quitter.process().exitCode(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(first.finished(), 10000);
        if (ending == "quit")
            QCOMPARE(first.process().exitCode(), 0);
        else
            QCOMPARE(first.process().exitStatus(), QProcess::CrashExit);
    }

    Instance next(key);
    // Waits for any complete line, so a wrong answer such as "sent" fails at once in the
    // comparison, with the actual text shown.
    QTRY_VERIFY_WITH_TIMEOUT(next.output().contains('\n'), 10000);
    QCOMPARE(next.output().trimmed(), QStringLiteral("first"));

    const QString message = QString::fromLatin1(SingleApplication::otherInstanceMessage);
    // Being first is not enough: the new instance must also receive messages, so another start
    // sends it one.
    Instance later(key, message);
    QTRY_VERIFY_WITH_TIMEOUT(later.finished(), 10000);
    QCOMPARE(later.output().trimmed(), QStringLiteral("sent"));
    QCOMPARE(later.process().exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(next.output().contains(received(message)), 5000);
}

int main(int argc, char** argv)
{
    // The count is tested first because runInstance() reads argv[2] without checking; the message
    // may be absent.
    if (argc >= 3 && qstrcmp(argv[1], instanceOption) == 0)
        return runInstance(argc, argv);
    // Must give the same key as ownKey(), which later instances use to reach this object. The
    // process id keeps test runs going on at the same time apart.
    SingleApplication app(argc, argv,
                          QStringLiteral("velmora-test-%1").arg(QCoreApplication::applicationPid()));
    TestSingleApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleapplication.moc"
