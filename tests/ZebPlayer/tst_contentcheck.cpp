// The benchmark's content check, once on a short file: flashes shown and beeps heard (SDL's disk
// driver) agree. The bound is loose: it catches a broken clock, not a slow machine.
#include <cmath>

#include <QTemporaryDir>
#include <QtTest>

#include "bench/player/contentcheck.h"
#include "tests/ZebPlayer/testmedia.h"

class TestContentCheck : public QObject
{
    Q_OBJECT

private slots:
    void flashesAndBeepsAgree()
    {
        if (!TestMedia::available())
            QSKIP("the ffmpeg tool is not installed");
        QTemporaryDir dir;
        const QString file = ContentCheck::makeFile(dir.path(), 4, QSize(320, 240));
        QVERIFY(!file.isEmpty());
        const ContentCheck::Result result = ContentCheck::run(file, dir.path(), 30000);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.flashesInFile, 4);
        QCOMPARE(result.beepsInFile, 4);
        QCOMPARE(result.flashesShown, 4);
        QCOMPARE(result.beepsHeard, 4);
        QCOMPARE(result.offsets.size(), 4);
        QVERIFY2(std::fabs(result.medianOffset()) <= 0.1, qPrintable(QString::number(result.medianOffset())));
        QVERIFY2(result.absPercentile(1.0) <= 0.2, qPrintable(QString::number(result.absPercentile(1.0))));
    }
};

QTEST_GUILESS_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
