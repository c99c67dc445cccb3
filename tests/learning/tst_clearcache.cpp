// The clear-cache dialog over real folders of a temporary home: the size texts it shows (up to a
// 5 GiB sparse file), the categories deleted in the order they were picked, un-picking, a confirm
// with nothing picked, and the offline cache of lessons left alone.
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/temphome.h"

#include "core/context/contexttask.h"
#include "learning/clearcachewidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using Category = ClearCacheWidget::Category;

// The folder a test expects the dialog to read and delete for a category. Documents leaves the
// switch by its break and is answered by the last return, so a value outside the four named cases
// would end at the document folder too.
QString folderOf(Category category)
{
    switch (category) {
    case ClearCacheWidget::Audio:
        return ContextTask::getAudioCachePath();
    case ClearCacheWidget::Video:
        return ContextTask::getVideoCachePath();
    case ClearCacheWidget::Pictures:
        return ContextTask::getPicCachePath();
    case ClearCacheWidget::Documents:
        break;
    }
    return ContextTask::getDocCachePath();
}

// A file of `bytes` bytes (sparse: nothing is written) at `path`, its folders made.
bool placeFile(const QString& path, qint64 bytes)
{
    // The result of mkpath is not looked at, because a folder that could not be made shows up as a
    // failed open. Opening write-only cuts an existing file to zero; resize then sets its length
    // without writing data.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

// Removes the folders themselves and not just their files; placeFile makes again the ones a test
// needs. A folder that is already absent is no error.
void emptyFolders()
{
    for (Category category : { ClearCacheWidget::Audio, ClearCacheWidget::Video, ClearCacheWidget::Pictures,
                               ClearCacheWidget::Documents })
        QDir(folderOf(category)).removeRecursively();
}

// Watches the folder that holds the temporary folders: which of them are deleted ("-name") and
// made ("+name"), in the order the file system saw it.
class FolderEvents
{
public:
    // The queue holds what happens after the watch is set, so files placed earlier leave no trace
    // in it. The watch covers the direct entries of `parent`: a file deleted inside one of its
    // sub-folders is not reported.
    explicit FolderEvents(const QString& parent)
        : m_fd(inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(parent).constData(), IN_CREATE | IN_DELETE);
    }
    ~FolderEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }
    // Drains the kernel's queue, so what one call returns is not returned by a later one.
    QStringList events() const
    {
        QStringList seen;
        // The records are read in place through a cast, so the char array needs the alignment of
        // inotify_event.
        alignas(inotify_event) char buffer[8192];
        ssize_t length;
        // With IN_NONBLOCK, a read on an empty queue returns -1, which ends the loop; a blocking
        // descriptor would hang here once the queue was drained.
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && (event->mask & (IN_CREATE | IN_DELETE)))
                    seen << (event->mask & IN_DELETE ? QStringLiteral("-") : QStringLiteral("+"))
                             + QString::fromUtf8(event->name);
                // Records vary in length: `len` bytes of zero-padded name follow the fixed part.
                // Stepping by sizeof alone would land inside a name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int m_fd;
};

} // namespace

// The tests place files of known size under folderOf(), drive the dialog through its buttons and
// then check both the texts it shows and what is left on disk. They share the temporary home, so
// they rely on init() to start from empty categories.
class TestClearCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void formatSize_data();
    void formatSize();
    void sizesShown_data();
    void sizesShown();
    void pickOrderIsDeleteOrder();
    void unpickedCategoryIsKept();
    void confirmWithNothingPickedChangesNothing();
    void closingResetsTheSelection();

private:
    TempHome m_home;
    QTemporaryDir m_appDir;
};

// A failed check here makes QtTest skip the tests of the class, so none of them runs without a
// valid temporary home and a started context.
void TestClearCache::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(startContextIn(m_appDir.path(), QStringLiteral("http://127.0.0.1:9")));
}

// QtTest calls this before each test function and again before each data row, so the files of one
// row cannot add to the sizes of the next.
void TestClearCache::init()
{
    emptyFolders();
}

// A whole multiple of a unit is written without decimals, other values with two: 1024 gives "1KB",
// but 1025 / 1024 = 1.00098 gives "1.00KB".
void TestClearCache::formatSize_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << quint64(0) << "0B";
    QTest::newRow("below a KB") << quint64(1023) << "1023B";
    QTest::newRow("one KB") << quint64(1024) << "1KB";
    QTest::newRow("a half") << quint64(1536) << "1.50KB";
    QTest::newRow("fraction cut, not rounded") << quint64(1100) << "1.07KB";
    QTest::newRow("a fraction below a hundredth") << quint64(1025) << "1.00KB";
    QTest::newRow("two KB") << quint64(2048) << "2KB";
    QTest::newRow("five MB") << quint64(5) * 1024 * 1024 << "5MB";
    // The cast on the first factor keeps the product in 64 bits: 5 * 1024^3 = 5368709120, above
    // the 32-bit limit of 4294967295. The next row multiplies it by 256, giving 1280 GB, or 1.25
    // TB.
    QTest::newRow("five GB: past 32 bits") << quint64(5) * 1024 * 1024 * 1024 << "5GB";
    QTest::newRow("a TB and a quarter") << quint64(5) * 1024 * 1024 * 1024 * 256 << "1.25TB";
    // 2^64 - 1 is one byte short of 16384 PB and is expected without decimals. PB is the last
    // unit, so the number in front grows past 1024.
    QTest::newRow("the largest count") << ~quint64(0) << "16384PB";
}

void TestClearCache::formatSize()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ClearCacheWidget::formatSize(bytes), text);
}

// The category travels as an int and is cast back in the test. A row holds at most two sizes,
// since a third would reuse the second file's name and replace it.
void TestClearCache::sizesShown_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QList<qint64>>("files");  // sizes of the files placed, the second in a sub-folder
    QTest::addColumn<QString>("text");
    QTest::newRow("empty audio") << int(ClearCacheWidget::Audio) << QList<qint64> {} << "0B";
    QTest::newRow("1023 bytes of video") << int(ClearCacheWidget::Video) << QList<qint64> { 1023 } << "1023B";
    // 1000 + 24 = 1024, so "1KB" appears only if the file two folders down is counted as well.
    QTest::newRow("a KB of pictures in two files") << int(ClearCacheWidget::Pictures) << QList<qint64> { 1000, 24 }
                                                   << "1KB";
    QTest::newRow("1536 bytes of documents") << int(ClearCacheWidget::Documents) << QList<qint64> { 1024, 512 }
                                             << "1.50KB";
    QTest::newRow("1100 bytes") << int(ClearCacheWidget::Audio) << QList<qint64> { 1100 } << "1.07KB";
    QTest::newRow("1025 bytes") << int(ClearCacheWidget::Video) << QList<qint64> { 1025 } << "1.00KB";
    QTest::newRow("2 KB") << int(ClearCacheWidget::Pictures) << QList<qint64> { 2048 } << "2KB";
    QTest::newRow("5 MB") << int(ClearCacheWidget::Documents) << QList<qint64> { 5 * 1024 * 1024 } << "5MB";
    QTest::newRow("a 5 GiB sparse file") << int(ClearCacheWidget::Video) << QList<qint64> { qint64(5) << 30 }
                                         << "5GB";
}

void TestClearCache::sizesShown()
{
    QFETCH(int, category);
    QFETCH(QList<qint64>, files);
    QFETCH(QString, text);
    const auto which = static_cast<Category>(category);
    const QString folder = folderOf(which);
    for (int i = 0; i < files.size(); ++i) {
        const QString name = i == 0 ? QStringLiteral("/first.bin") : QStringLiteral("/inner/deeper/second.bin");
        QVERIFY(placeFile(folder + name, files.at(i)));
    }
    ClearCacheWidget dialog;
    dialog.slotClearCacheShow();
    QCOMPARE(dialog.sizeText(which), text);
    // Read afresh at every show.
    dialog.hide();
    // One more MiB changes the text in each row, even the largest: 5 GiB + 1 MiB is about 5.001
    // GB, which is no longer whole and so cannot read "5GB".
    QVERIFY(placeFile(folder + QStringLiteral("/late.bin"), 1024 * 1024));
    dialog.slotClearCacheShow();
    QVERIFY(dialog.sizeText(which) != text);
}

// Video is picked before audio, the reverse of their numbers "2" and "1", so a dialog that deleted
// in a fixed ascending order would fail here.
void TestClearCache::pickOrderIsDeleteOrder()
{
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Audio) + "/a.mp3", 3000));
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Video) + "/v.mp4", 1024 * 1024));
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Pictures) + "/p.png", 2048));
    // A cached lesson and its partial copy: the offline cache is no temporary folder.
    const QString lesson = ContextTask::getCacheFilesPath() + QStringLiteral("900201_1700000000000_pl.mp4.zeb");
    QVERIFY(placeFile(lesson, 4096));

    ClearCacheWidget dialog;
    dialog.slotClearCacheShow();
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Video), QStringLiteral("1MB"));
    dialog.categoryButton(ClearCacheWidget::Video)->click();
    dialog.categoryButton(ClearCacheWidget::Audio)->click();
    QCOMPARE(dialog.selection(), (QStringList { "2", "1" }));
    // The watch starts after the files are placed and the dialog is shown, so the queue holds the
    // work of the confirm alone. cleanPath resolves the ".." in the text of the path.
    const FolderEvents folders(QDir::cleanPath(folderOf(ClearCacheWidget::Video) + QStringLiteral("/..")));
    QVERIFY(folders.isValid());
    // The events are read straight after the click, so deleting and reading again must be finished
    // when click() returns.
    dialog.confirmButton()->click();
    // Video first, read again (which makes its folder anew), then audio.
    QCOMPARE(folders.events(), (QStringList { "-videoCache", "+videoCache", "-audioCache", "+audioCache" }));

    // Both are gone and read again; the pictures were not picked.
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Video), QStringLiteral("0B"));
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Audio), QStringLiteral("0B"));
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Pictures), QStringLiteral("2KB"));
    QVERIFY(QFile::exists(folderOf(ClearCacheWidget::Pictures) + "/p.png"));
    QVERIFY(QFile::exists(lesson));
    QCOMPARE(QFileInfo(lesson).size(), qint64(4096));
    QVERIFY(dialog.selection().isEmpty());
    // The pictures button was never picked, so its style serves as the model of an unpicked one.
    QCOMPARE(dialog.categoryButton(ClearCacheWidget::Video)->styleSheet(),
             dialog.categoryButton(ClearCacheWidget::Pictures)->styleSheet());
    QVERIFY(dialog.isVisible());
}

// A second click on a category takes it back: documents, audio, documents leaves just "1", the
// audio entry.
void TestClearCache::unpickedCategoryIsKept()
{
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Documents) + "/d.pdf", 1536));
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Audio) + "/a.mp3", 1024));
    ClearCacheWidget dialog;
    dialog.slotClearCacheShow();
    dialog.categoryButton(ClearCacheWidget::Documents)->click();
    dialog.categoryButton(ClearCacheWidget::Audio)->click();
    dialog.categoryButton(ClearCacheWidget::Documents)->click();
    QCOMPARE(dialog.selection(), QStringList { "1" });
    dialog.confirmButton()->click();
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Documents), QStringLiteral("1.50KB"));
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Audio), QStringLiteral("0B"));
    QVERIFY(QFile::exists(folderOf(ClearCacheWidget::Documents) + "/d.pdf"));
}

void TestClearCache::confirmWithNothingPickedChangesNothing()
{
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Pictures) + "/p.png", 2048));
    ClearCacheWidget dialog;
    dialog.slotClearCacheShow();
    // Picked and un-picked: nothing is left to delete.
    dialog.categoryButton(ClearCacheWidget::Pictures)->click();
    dialog.categoryButton(ClearCacheWidget::Pictures)->click();
    QVERIFY(dialog.selection().isEmpty());
    // What changes on disk meanwhile shows only at the next show.
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Video) + "/v.mp4", 1024));
    dialog.confirmButton()->click();
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Pictures), QStringLiteral("2KB"));
    // The video file has been on disk since before the confirm, so "0B" shows that a confirm with
    // an empty selection does not even read the sizes again.
    QCOMPARE(dialog.sizeText(ClearCacheWidget::Video), QStringLiteral("0B"));
    QVERIFY(QFile::exists(folderOf(ClearCacheWidget::Pictures) + "/p.png"));
    QVERIFY(QFile::exists(folderOf(ClearCacheWidget::Video) + "/v.mp4"));
}

// The selection is checked while the dialog is still hidden, so closing itself has to clear it,
// not the next show.
void TestClearCache::closingResetsTheSelection()
{
    QVERIFY(placeFile(folderOf(ClearCacheWidget::Audio) + "/a.mp3", 1024));
    ClearCacheWidget dialog;
    QSignalSpy hidden(&dialog, &BaseWindow::sigHide);
    dialog.slotClearCacheShow();
    dialog.categoryButton(ClearCacheWidget::Audio)->click();
    dialog.slotPushButtonCloseClicked();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(hidden.count(), 1);
    QVERIFY(dialog.selection().isEmpty());
    // Shown again and confirmed at once: the audio folder stays.
    dialog.slotClearCacheShow();
    // Had the pick survived the closing, this confirm would delete the audio folder.
    dialog.confirmButton()->click();
    QVERIFY(QFile::exists(folderOf(ClearCacheWidget::Audio) + "/a.mp3"));
}

QTEST_MAIN(TestClearCache)
#include "tst_clearcache.moc"
