/*
 * Provokes updater warnings and checks the message boxes that appear for them. UpdaterWarningBox
 * is installed once for the whole run; a test then causes a warning, either by a failing
 * SharedMemory on a pool thread or by a direct call, and waits until shownBox finds a visible box
 * with the expected text. Message boxes left open are closed after each test, so that the next
 * search starts without them.
 */
#include "shell/updaterwarningbox.h"

#include "core/update/applifetime.h"
#include "core/update/sharedmemory.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

// The updater link tells of its failures on pool threads; the application shows them as warning
// boxes on the GUI thread.
class TestUpdaterWarningBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void failureOnAPoolThreadShowsABox();
    void toldWarningHasOnlyOk();

private:
    static QMessageBox* shownBox(const QString& text);
};

void TestUpdaterWarningBox::initTestCase()
{
    AppLifetime::watch();
    UpdaterWarningBox::install();
}

void TestUpdaterWarningBox::cleanup()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget))
            widget->close();
    }
}

QMessageBox* TestUpdaterWarningBox::shownBox(const QString& text)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->text() == text)
            return box;
    }
    return nullptr;
}

void TestUpdaterWarningBox::failureOnAPoolThreadShowsABox()
{
    // A temporary "folder" that is a file: no segment can be made.
    QTemporaryFile notAFolder;
    // QTemporaryFile has no file and no name until it is opened, and the name is needed for TMPDIR
    // below.
    QVERIFY(notAFolder.open());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    // A failed check returns from the test at once; the guard still puts TMPDIR back then.
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", savedTmp); });

    // The wait blocks the GUI thread, so the box is looked for afterwards with QTRY_VERIFY, which
    // runs the event loop.
    QtConcurrent::run([] { SharedMemory memory(QStringLiteral("velmora-warning-box-test"), 128); })
        .waitForFinished();

    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = shownBox(QStringLiteral("Unable to create shared memory segment!"))));
    QCOMPARE(box->thread(), QCoreApplication::instance()->thread());
    QCOMPARE(box->windowTitle(), QStringLiteral("SharedMemory"));
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
}

void TestUpdaterWarningBox::toldWarningHasOnlyOk()
{
    UpdaterWarningBox::show(QStringLiteral("SharedMemory"),
                            QStringLiteral("Unable to detach from shared memory."), false);
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = shownBox(QStringLiteral("Unable to detach from shared memory."))));
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
}

QTEST_MAIN(TestUpdaterWarningBox)

#include "tst_updaterwarningbox.moc"
