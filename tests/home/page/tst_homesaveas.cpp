// Saving a lesson's audio and a newspaper's answer picture from a catalogue page: the save
// dialog is answered through the view's file-name seam; the file is the stand-in's, byte for
// byte, and the bar reaches 100 %; a second save while one runs gets the busy notice; a failed
// download gets its notice and ends the busy state; what the dialog is offered; and how the
// progress bar shows sizes, 64-bit ones included.

#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "home/homelayoutwidget.h"
#include "home/homewidget.h"
#include "home/myprogressbar.h"
#include "home/page/homewebview.h"
#include "tests/home/support/hometab.h"
#include "tests/home/support/noticeanswerer.h"
#include "tests/shell/support/shellcontext.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The cast makes the shift and all multiples 64-bit: 5 * kGiB is 5368709120, which a 32-bit int
// cannot hold.
const qint64 kGiB = qint64(1) << 30;
// Both notices are in the "title|main text|sub text" form that NoticeAnswerer records, and are
// compared whole.
const char* const kBusy = "提示信息|下载程序占用中，请稍后重试。|目前下载程序不支持多个文件同时下载，下载进度见客户端窗口左下角。";
const char* const kFailed = "提示信息|下载失败|亲爱的用户,您的网络可能存在异常情况,请重试。";

// An unreadable file yields a marker instead of empty bytes, so a target that was never written
// does not compare equal to an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}


}  // namespace

// Each test that needs the page gets its own started tab from init(), answers the dialog through
// answerDialogWith(), triggers a save by a click or a bridge call, and checks the result signal,
// the prompts and the bar. The home, the application folder and the save folder are shared by all
// tests, so the targets have different names.
class TestHomeSaveAs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void progressRows_data();
    void progressRows();
    void audioIsSavedByteForByte();
    void answerPictureIsSaved();
    void secondSaveWhileBusyGetsTheNotice();
    void failedDownloadEndsTheBusyState_data();
    void failedDownloadEndsTheBusyState();
    void whatTheDialogIsOffered_data();
    void whatTheDialogIsOffered();

private:
    // The pupil answers the save dialog with `fileName` (empty: cancels); each prompt is kept as
    // "caption|suggested name|filter".
    void answerDialogWith(const QString& fileName);
    // Waits for the end of the save and what the bar showed on the way.
    bool waitForResult(SignalRecorder& context) const;

    TempHome m_home;
    QTemporaryDir m_appDir;
    QTemporaryDir m_saveDir;
    // Released in cleanup(), while m_prompts and m_barTexts still exist: the lambdas attached to
    // the tab write to both.
    std::unique_ptr<HomeTab> m_tab;
    QStringList m_prompts;
    QStringList m_barTexts;
};

void TestHomeSaveAs::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    // Has to succeed before init() builds the first HomeTab, which signs its pupil in on the
    // running context.
    QVERIFY(ShellContext::start(m_appDir.path()));
}

void TestHomeSaveAs::init()
{
    // These rows test a bare MyProgressBar, so no page is loaded for them. The name is compared as
    // text: renaming the slot means changing it here too.
    if (QString(QTest::currentTestFunction()) == QLatin1String("progressRows"))
        return;
    // Runs again for each data row. Faults and recorded requests are looked up by scope, so a new
    // scope keeps one row's out of the next.
    m_tab = std::make_unique<HomeTab>(StandIn::uniqueScope(QStringLiteral("homesave")));
    QVERIFY(m_tab->start(7));
    m_prompts.clear();
    m_barTexts.clear();
    // What the bar shows on the way, as the pupil reads it.
    QProgressBar* bar = m_tab->home()->progressBar()->bar();
    // The text is taken at the moment of each change because the bar is back at 0 once the save is
    // over; a later look would not find the "100%".
    connect(bar, &QProgressBar::valueChanged, this, [this, bar] { m_barTexts << bar->text(); });
}

void TestHomeSaveAs::cleanup()
{
    // Does nothing after a progressRows row, where no tab was made.
    m_tab.reset();
}

// Replaces the cancelling answer that HomeTab installs. The name is captured by value because the
// prompt is called long after this method returns. A second call changes the answer but keeps the
// prompts recorded so far.
void TestHomeSaveAs::answerDialogWith(const QString& fileName)
{
    m_tab->home()->setSaveFileNamePrompt(
        [this, fileName](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
            Q_UNUSED(parent)
            m_prompts << caption + '|' + suggested + '|' + filter;
            return fileName;
        });
}

bool TestHomeSaveAs::waitForResult(SignalRecorder& context) const
{
    // The recorder must exist before the click that starts the save, or the result could be
    // missed. Exactly one result is expected; two would let the wait run out after 30 s.
    return HomeTab::waitFor([&context] { return context.count("sigSaveAsDownloadResult") == 1; }, 30000);
}

// The expected value is received * 1000 / total, rounded down, on a range of 0 to 1000: 3 of 5 GiB
// gives 600, 1 of 3 bytes gives 333.
void TestHomeSaveAs::progressRows_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("maximum");  // 0: a busy bar
    QTest::addColumn<int>("value");

    QTest::newRow("3 GiB of 5 GiB") << 3 * kGiB << 5 * kGiB << 1000 << 600;
    // 4 GiB + 10 is 10 when cut to 32 bits, which would show as nearly nothing; in 64 bits it is
    // just over half of 8 GiB, so 500.
    QTest::newRow("past 4 GiB the low bits would read 10 of 4 GiB") << 4 * kGiB + 10 << 8 * kGiB << 1000 << 500;
    QTest::newRow("all of it") << 5 * kGiB << 5 * kGiB << 1000 << 1000;
    QTest::newRow("a small file") << qint64(1) << qint64(3) << 1000 << 333;
    QTest::newRow("nothing yet") << qint64(0) << qint64(1234) << 1000 << 0;
    // The plain sum would be 2000, beyond the range, so the value is held at the maximum.
    QTest::newRow("more than the total") << qint64(2000) << qint64(1000) << 1000 << 1000;
    // QProgressBar shows its busy indicator when minimum and maximum are both 0, so a total that
    // allows no division is expected to give that range.
    QTest::newRow("total 0: busy") << qint64(10) << qint64(0) << 0 << 0;
    QTest::newRow("total -1 (unknown): busy") << qint64(10) << qint64(-1) << 0 << 0;
}

void TestHomeSaveAs::progressRows()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, maximum);
    QFETCH(int, value);
    MyProgressBar bar;
    bar.slotProgressChangeAll(received, total);
    QCOMPARE(bar.bar()->minimum(), 0);
    QCOMPARE(bar.bar()->maximum(), maximum);
    QCOMPARE(bar.bar()->value(), value);
    // A busy bar has no percentage to compare. The division drops the last digit: 333 reads "33%".
    if (maximum)
        QCOMPARE(bar.bar()->text(), QStringLiteral("%1%").arg(value / 10));
    // A reset keeps the range.
    bar.reset();
    // QProgressBar's own reset() would leave the value one below the minimum, at -1; here the
    // expected value is 0, for busy bars too.
    QCOMPARE(bar.bar()->value(), 0);
    QCOMPARE(bar.bar()->maximum(), maximum);
}

void TestHomeSaveAs::audioIsSavedByteForByte()
{
    const QString target = m_saveDir.filePath(QStringLiteral("单词听写.mp3"));
    answerDialogWith(target);
    SignalRecorder context(ContextTask::instance(), { "sigSaveAsDownloadResult" });
    m_tab->click("btn-saveas");
    // Compared without a wait, because the page's click handler, the bridge call and the prompt
    // all run inside click().
    QCOMPARE(m_prompts, QStringList { "Open File|七年级上 Unit 1 单词听写|Text File(*.mp3)" });
    QVERIFY(m_tab->home()->isSaveAsBusy());
    QVERIFY(m_tab->home()->progressBar()->isVisible());
    QVERIFY(waitForResult(context));
    // 0 stands for success; the failure test expects any other value.
    QCOMPARE(context.args("sigSaveAsDownloadResult").at(0).toLongLong(), 0LL);
    const QByteArray original = fileBytes(StandIn::shared().workdir() + QStringLiteral("/media/audio.mp3"));
    // Rules out the 9-byte "(missing)" marker, which would otherwise compare equal if neither file
    // could be read.
    QVERIFY(original.size() > 1000);
    QCOMPARE(fileBytes(target), original);
    QVERIFY(m_barTexts.contains(QStringLiteral("100%")));
    // Done: no busy state, the bar hidden and back at 0.
    QVERIFY(!m_tab->home()->isSaveAsBusy());
    QVERIFY(!m_tab->home()->progressBar()->isVisible());
    QCOMPARE(m_tab->home()->progressBar()->bar()->value(), 0);
    // The lesson's audio address was asked for the page's course, grade and plate.
    QStringList queries;
    // The scope also holds the requests made while the page loaded, so only those for the audio
    // address are kept.
    for (const QJsonValue& record : StandIn::shared().requests(m_tab->scope())) {
        if (record.toObject().value("path").toString() == "/app/found/get_url")
            queries << record.toObject().value("query").toString();
    }
    QCOMPARE(queries.size(), 1);
    // Only the beginning is compared, so the order of these four parameters matters but further
    // ones may follow. The 7 is the grade that init() passed to start().
    QVERIFY2(queries.first().startsWith("data_id=1002&grade_id=7&plate_id=8&curriculum_type=2"), qPrintable(queries.first()));
}

void TestHomeSaveAs::answerPictureIsSaved()
{
    const QString target = m_saveDir.filePath(QStringLiteral("answer.png"));
    answerDialogWith(target);
    SignalRecorder context(ContextTask::instance(), { "sigSaveAsDownloadResult" });
    m_tab->click("btn-savepic");
    QCOMPARE(m_prompts, QStringList { "Open File|七年级第12期答案|Text File(*.png)" });
    QVERIFY(waitForResult(context));
    QCOMPARE(context.args("sigSaveAsDownloadResult").at(0).toLongLong(), 0LL);
    QCOMPARE(fileBytes(target), fileBytes(QStringLiteral(VELMORA_SOURCE_DIR "/tests/standin/static/image.png")));
}

void TestHomeSaveAs::secondSaveWhileBusyGetsTheNotice()
{
    // The audio comes slowly, so the pupil asks again while it is on its way.
    QVERIFY(StandIn::shared().setFault(m_tab->scope(), QStringLiteral("/static/audio.mp3"), QStringLiteral("delay"), 2500, 1));
    answerDialogWith(m_saveDir.filePath(QStringLiteral("first.mp3")));
    SignalRecorder context(ContextTask::instance(), { "sigSaveAsDownloadResult" });
    // Must be in place before the clicks: the busy box is modal and holds up the click that raised
    // it until its yes button is pressed.
    NoticeAnswerer notices;
    m_tab->click("btn-saveas");
    m_tab->click("btn-savepic");
    m_tab->click("btn-saveas");
    // One notice for each refused click, the picture's as well as the audio's, so both kinds of
    // save share one busy state.
    QCOMPARE(notices.notices(), (QStringList { kBusy, kBusy }));
    QCOMPARE(m_prompts.size(), 1);  // no dialog for the refused ones
    QVERIFY(waitForResult(context));
    QCOMPARE(context.args("sigSaveAsDownloadResult").at(0).toLongLong(), 0LL);
    // After the result a save opens the dialog again.
    answerDialogWith(QString());
    // The empty answer cancels, so this checks only that the dialog opens, without leaving a
    // download running at the end.
    m_tab->click("btn-savepic");
    // The list still holds the first save's prompt, hence 2; the notices stay at 2 because this
    // click was not refused.
    QCOMPARE(m_prompts.size(), 2);
    QCOMPARE(notices.notices().size(), 2);
}

// A save makes two requests, first for the audio's address and then for the file itself; each row
// breaks one of them.
void TestHomeSaveAs::failedDownloadEndsTheBusyState_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("the file is missing") << "/static/audio.mp3" << "status" << QVariant(404);
    QTest::newRow("the address is refused") << "/app/found/get_url" << "code" << QVariant(40004);
}

void TestHomeSaveAs::failedDownloadEndsTheBusyState()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QVERIFY(StandIn::shared().setFault(m_tab->scope(), path, kind, value));
    answerDialogWith(m_saveDir.filePath(QStringLiteral("failed.mp3")));
    SignalRecorder context(ContextTask::instance(), { "sigSaveAsDownloadResult" });
    NoticeAnswerer notices;
    m_tab->click("btn-saveas");
    QVERIFY(waitForResult(context));
    QVERIFY(context.args("sigSaveAsDownloadResult").at(0).toLongLong() != 0);
    // The notice can come after the result signal, and NoticeAnswerer's timer needs a running
    // event loop to read it, so this retries instead of comparing at once.
    QTRY_COMPARE(notices.notices(), QStringList { kFailed });
    QVERIFY(!m_tab->home()->isSaveAsBusy());
    QVERIFY(!m_tab->home()->progressBar()->isVisible());
}

void TestHomeSaveAs::whatTheDialogIsOffered_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("prompt");  // empty: no dialog at all

    // The name arrives percent-encoded and is decoded before it is cut: "..%2F..%2Fetc%2Fnotes"
    // becomes "../../etc/notes", of which "notes" is left.
    QTest::newRow("a course name with a folder in it: its last part")
        << "receiveSaveAsByWeb" << R"({"courseId":1002,"plateId":8,"gradeId":7,"courseName":"..%2F..%2Fetc%2Fnotes"})"
        << "Open File|notes|Text File(*.mp3)";
    // "a%2F.." decodes to "a/..", whose last part names a folder, not a file. The dialog still
    // opens, with an empty suggestion.
    QTest::newRow("a course name that is only \"..\": no suggestion")
        << "receiveSaveAsByWeb" << R"({"courseId":1002,"courseName":"a%2F.."})" << "Open File||Text File(*.mp3)";
    QTest::newRow("a newspaper code with a folder in it")
        << "receiveSavePictureByWeb" << R"({"newspaperId":"880001","newspaperCode":"/tmp/第12期","fileType":"jpg"})"
        << "Open File|第12期|Text File(*.jpg)";
    // Exactly 8 characters, the longest type accepted; the row with 9 is the first one refused.
    // Upper case is kept in the filter.
    QTest::newRow("a file type of letters and digits up to 8")
        << "receiveSavePictureByWeb" << R"({"newspaperId":"880001","newspaperCode":"a","fileType":"JPEG2000"})"
        << "Open File|a|Text File(*.JPEG2000)";
    // ";;" separates entries in a Qt filter, so this type would turn the filter into "Text
    // File(*.png);;All(*)" with a second entry.
    QTest::newRow("a file type that would change the filter: no dialog")
        << "receiveSavePictureByWeb" << R"({"newspaperId":"880001","newspaperCode":"a","fileType":"png);;All(*"})"
        << QString();
    QTest::newRow("an empty file type: no dialog")
        << "receiveSavePictureByWeb" << R"({"newspaperId":"880001","newspaperCode":"a","fileType":""})" << QString();
    QTest::newRow("a file type of 9 characters: no dialog")
        << "receiveSavePictureByWeb" << R"({"newspaperId":"880001","newspaperCode":"a","fileType":"abcdefghi"})"
        << QString();
}

void TestHomeSaveAs::whatTheDialogIsOffered()
{
    QFETCH(QString, method);
    QFETCH(QString, json);
    QFETCH(QString, prompt);
    answerDialogWith(QString());  // the pupil cancels
    // Requests still running from the page's start must be finished before they are counted, or
    // they would show up as a difference at the end.
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(10000));
    const int before = ShellContext::apiPaths(m_tab->scope()).size();
    // "ok" only says that the page found and called the method; the rows that are refused without
    // a dialog return it too.
    QCOMPARE(m_tab->callBridge(method, json), QStringLiteral("ok"));
    QCOMPARE(m_prompts, prompt.isEmpty() ? QStringList() : QStringList { prompt });
    // Cancelled or refused: no request, no busy state, no bar.
    QVERIFY(!m_tab->home()->isSaveAsBusy());
    QVERIFY(!m_tab->home()->progressBar()->isVisible());
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(10000));
    QCOMPARE(ShellContext::apiPaths(m_tab->scope()).size(), before);
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestHomeSaveAs)
#include "tst_homesaveas.moc"
