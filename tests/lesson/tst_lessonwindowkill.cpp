// The learning time and the position of a lesson survive a crash of the client: a lesson window
// in a process of its own plays a lesson until it is killed (SIGKILL); the next start finds both
// in the database, short of what was counted by no more than the flush interval and a tick.
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kLesson = QStringLiteral("800101");
const qint64 kMostLost = 3;

// The values of the last line of the output that starts with the word, or (-1, -1).
QPair<qint64, qint64> lastValues(const QByteArray& output, const QByteArray& word)
{
    QPair<qint64, qint64> values(-1, -1);
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 3 && parts.at(0) == word)
            values = qMakePair(parts.at(1).toLongLong(), parts.at(2).toLongLong());
    }
    return values;
}

} // namespace

class TestLessonWindowKill : public QObject
{
    Q_OBJECT
private slots:
    void learningTimeAndPositionSurviveAKill();
};

void TestLessonWindowKill::learningTimeAndPositionSurviveAKill()
{
    TempHome home;
    QVERIFY(home.isValid());
    QTemporaryDir appDir;
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    const QString scope = StandIn::uniqueScope(QStringLiteral("lessonkill"));

    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(QStringLiteral(LESSONWINDOW_RUN), { "play", appDir.path(), scope, kLesson });
    QVERIFY(player.waitForStarted());
    QByteArray output;
    // Seven seconds and more of the lesson counted.
    QTRY_VERIFY_WITH_TIMEOUT((output += player.readAllStandardOutput(), lastValues(output, "tick").second >= 7), 60000);
    // Killed between two flushes, wherever it is.
    QTest::qWait(1300);
    output += player.readAllStandardOutput();
    const QPair<qint64, qint64> counted = lastValues(output, "tick");
    player.kill();
    QVERIFY(player.waitForFinished());
    QCOMPARE(player.exitStatus(), QProcess::CrashExit);

    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    next.start(QStringLiteral(LESSONWINDOW_RUN), { "report", appDir.path(), scope, kLesson });
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    const QPair<qint64, qint64> stored = lastValues(next.readAllStandardOutput(), "stored");
    const QString figures = QString("counted %1 s and position %2, stored %3 s and position %4")
                                .arg(counted.first).arg(counted.second).arg(stored.first).arg(stored.second);
    QVERIFY2(stored.first >= counted.first - kMostLost && stored.first <= counted.first + kMostLost, qPrintable(figures));
    QVERIFY2(stored.second >= counted.second - kMostLost && stored.second <= counted.second + kMostLost,
             qPrintable(figures));
    qInfo().noquote() << figures;
}

QTEST_GUILESS_MAIN(TestLessonWindowKill)
#include "tst_lessonwindowkill.moc"
