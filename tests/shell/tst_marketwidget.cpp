// The marketing picture pop-up: which offers are shown (once a day per user, or every time), how
// the picture is sized and shown whatever its file is called, the countdown that closes it, and
// what a click on the picture does for each action type.

#include "core/context/contexttask.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"
#include "shell/marketshowrule.h"
#include "shell/marketwidget.h"
#include "tests/support/temphome.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/shell/support/shellcontext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

namespace {

// 52017 as the pop-up request hands it out.
const QString kEncodedUser = QStringLiteral("260185");

// Saves a plain one-colour picture in the cache directory and returns its path. The format is
// passed explicitly, so the file's suffix does not decide its content: "banner.gif" is written as
// a PNG. The directory's path is joined without a separator and has to end in one.
QString picture(const QString& name, QSize size, const char* format = "PNG")
{
    const QString path = StoragePaths::marketCacheDir() + name;
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 150, 60));
    image.save(path, format);
    return path;
}

// An offer as the pop-up takes it. The defaults for timeType and seconds give no countdown, and
// showFrequency 2 is the value that showRule() expects to be admitted every time.
QVariantMap offer(const QString& path, int type, const QString& data, int timeType = 0, int seconds = 0)
{
    return {{QStringLiteral("destpath"), path},
            {QStringLiteral("activeType"), type},
            {QStringLiteral("activeData"), data},
            {QStringLiteral("showTimeType"), timeType},
            {QStringLiteral("showTime"), seconds},
            {QStringLiteral("showFrequency"), 2},
            {QStringLiteral("userid"), kEncodedUser}};
}

// The page address inside a link the context made: the link itself without a signed-in user,
// else its "callbackUrl".
QString pageOf(const QString& link)
{
    const QUrl url(link);
    const QUrlQuery query(url);
    // The page is percent-encoded inside the link, or its own "&" would end the parameter. Full
    // decoding turns "%3FcourseId%3D8801%26userId%3D52017" back into
    // "?courseId=8801&userId=52017", which can be compared with the expected address.
    return query.hasQueryItem(QStringLiteral("callbackUrl"))
        ? query.queryItemValue(QStringLiteral("callbackUrl"), QUrl::FullyDecoded)
        : link;
}

}  // namespace

// A pop-up deletes itself once closed, so the tests create it with new, watch it through a
// QPointer and do not touch the raw pointer after the guard has turned null. The deletion may come
// after the call that closes it, hence QTRY_VERIFY on the guard.
class TestMarketWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void showRule_data();
    void showRule();
    void pictureSize_data();
    void pictureSize();
    void pictureNamedLikeAStyleSheet();
    void unreadablePictureCloses_data();
    void unreadablePictureCloses();
    void countdown_data();
    void countdown();
    void click_data();
    void click();
    void membershipByProfile();

private:
    TempHome m_home;
    QTemporaryDir m_appDir;
    QWidget m_mainWindow;
};

void TestMarketWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(ShellContext::start(m_appDir.path()));
    // QImage::save() and QFile do not create missing directories, so this must come before the
    // first picture is written.
    QDir().mkpath(StoragePaths::marketCacheDir());
    // The same 1400 x 800 that the tests pass to the pop-ups as the window size.
    m_mainWindow.resize(1400, 800);
    m_mainWindow.show();
}

// Runs before every data row as well as every plain test, so a profile set by
// membershipByProfile() cannot carry over.
void TestMarketWidget::init()
{
    ShellContext::setOsProfile(QStringLiteral("modern"));
}

void TestMarketWidget::cleanupTestCase()
{
    StoreClock::setNowForTesting(QDateTime());
}

void TestMarketWidget::showRule_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<QStringList>("offers");   // "user@yyyy-MM-dd", one offer each, in order
    QTest::addColumn<QList<bool>>("shown");

    // Two offers for each of two users on one day. With frequency 1 the second offer to the same
    // user is refused, while the other user is counted separately.
    const QStringList sameDay{"260185@2024-03-01", "260185@2024-03-01", "200@2024-03-01", "200@2024-03-01"};
    QTest::newRow("once a day: the same user once, another user once")
        << 1 << sameDay << QList<bool>{true, false, true, false};
    QTest::newRow("once a day: the next day both again")
        << 1 << QStringList{"260185@2024-03-01", "200@2024-03-01", "260185@2024-03-02", "200@2024-03-02", "200@2024-03-02"}
        << QList<bool>{true, true, true, true, false};
    // The third offer falls on 2024-03-02 again, already used by the first, and is still shown. So
    // the rule looks at whether the day differs from the last one recorded, not at whether it is
    // later, and keeps no list of earlier days.
    QTest::newRow("once a day: back to an earlier day is another day")
        << 1 << QStringList{"260185@2024-03-02", "260185@2024-03-01", "260185@2024-03-02"}
        << QList<bool>{true, true, true};
    QTest::newRow("every time") << 2 << sameDay << QList<bool>{true, true, true, true};
    // 0 is not put into the map: showRule() leaves the key out, so this row covers an offer
    // without a frequency.
    QTest::newRow("no frequency reads as every time") << 0 << sameDay << QList<bool>{true, true, true, true};
}

void TestMarketWidget::showRule()
{
    QFETCH(int, frequency);
    QFETCH(QStringList, offers);
    QFETCH(QList<bool>, shown);

    // The record outlives a row, so it is removed first; otherwise the users admitted in one row
    // could be refused in the next.
    QFile::remove(MarketShowRule::recordPath());
    QList<bool> got;
    for (const QString& entry : offers) {
        // "260185@2024-03-01" splits at the "@": section 1 is the day the clock is set to, section
        // 0 the user id.
        const QDate day = QDate::fromString(entry.section(QLatin1Char('@'), 1), QStringLiteral("yyyy-MM-dd"));
        StoreClock::setNowForTesting(QDateTime(day, QTime(9, 30)));
        QVariantMap map{{QStringLiteral("userid"), entry.section(QLatin1Char('@'), 0, 0)}};
        if (frequency != 0)
            map.insert(QStringLiteral("showFrequency"), frequency);
        got << MarketShowRule::admit(map);
    }
    StoreClock::setNowForTesting(QDateTime());
    // Compared after the loop and after the clock is released, because a failing QCOMPARE returns
    // at once and would leave the fixed time in place.
    QCOMPARE(got, shown);
    // Offers shown every time must leave no record behind; the file was removed above, so one
    // found here was written by admit().
    if (frequency != 1)
        QVERIFY(!QFile::exists(MarketShowRule::recordPath()));
}

void TestMarketWidget::pictureSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");

    // The picture is fitted into half the window, 700 x 400, keeping its proportions. 1000 x 500
    // is limited by the width: factor 0.7, giving 700 x 350. 500 x 500 is limited by the height:
    // 0.8, giving 400 x 400. 300 x 600 is too: two thirds, giving 200 x 400.
    QTest::newRow("wide: half the window's width") << QSize(1000, 500) << QSize(700, 350);
    QTest::newRow("square: half the window's height") << QSize(500, 500) << QSize(400, 400);
    QTest::newRow("tall: half the window's height") << QSize(300, 600) << QSize(200, 400);
}

void TestMarketWidget::pictureSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);

    // The fetched column "picture" hides the helper of the same name, hence the "::".
    auto* popUp = new MarketWidget(offer(::picture(QStringLiteral("size.png"), picture), 1, QString()),
                                   QSize(1400, 800), &m_mainWindow);
    QPointer<MarketWidget> guard(popUp);
    popUp->show();
    QCOMPARE(popUp->size(), QSize(1400, 800));
    // The area is as wide as the picture and 94 higher, so 700 x 350 gives 700 x 444. The pop-up
    // itself takes the whole window size.
    QCOMPARE(popUp->imageArea()->size(), QSize(shown.width(), shown.height() + 94));
    QCOMPARE(popUp->imageButton()->iconSize(), shown);
    QVERIFY(!popUp->imageButton()->icon().isNull());
    popUp->closeButton()->click();
    QTRY_VERIFY(guard.isNull());
}

void TestMarketWidget::pictureNamedLikeAStyleSheet()
{
    // The name is the service's: characters that end a style sheet's url() or its rule must not
    // matter, and the picture is read by its content.
    for (const QString& name : {QStringLiteral("spring(offer);v=2.png"), QStringLiteral("a) ;} QWidget{x.png"),
                                QStringLiteral("banner.gif")}) {
        const QString path = picture(name, QSize(600, 300));
        auto* popUp = new MarketWidget(offer(path, 1, QString()), QSize(1400, 800), &m_mainWindow);
        QPointer<MarketWidget> guard(popUp);
        popUp->show();
        // Gives a close that was put off until the event loop a chance to happen. A pop-up that
        // could not read its picture would be gone after this.
        QCoreApplication::processEvents();
        QVERIFY2(!guard.isNull() && popUp->isVisible(), qPrintable(name));
        // 600 x 300 is enlarged to the same 700 x 400 limit: small pictures grow, they are not
        // shown at their own size.
        QCOMPARE(popUp->imageButton()->iconSize(), QSize(700, 350));
        QVERIFY(!popUp->imageButton()->styleSheet().contains(name));
        const QImage shown = popUp->imageButton()->icon().pixmap(QSize(700, 350)).toImage();
        // The middle of the 700 x 350 picture has to carry the fill colour from picture(), which
        // shows that the file's content was drawn and not just an icon of the right size.
        QCOMPARE(shown.pixelColor(350, 175), QColor(255, 150, 60));
        popUp->close();
        QTRY_VERIFY(guard.isNull());
    }
}

void TestMarketWidget::unreadablePictureCloses_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << StoragePaths::marketCacheDir() + QStringLiteral("missing-grade8.png");
    QTest::newRow("no path") << QString();
    // The file is written by the test itself, as this function only names the path.
    QTest::newRow("not a picture") << StoragePaths::marketCacheDir() + QStringLiteral("broken.png");
}

void TestMarketWidget::unreadablePictureCloses()
{
    QFETCH(QString, path);
    QFile broken(StoragePaths::marketCacheDir() + QStringLiteral("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<html>not found</html>");
    broken.close();

    auto* popUp = new MarketWidget(offer(path, 1, QStringLiteral("https://www.velmora.example/")), QSize(1400, 800),
                                   &m_mainWindow);
    QPointer<MarketWidget> guard(popUp);
    popUp->show();
    // No click and no countdown here: showing the pop-up is enough to make it close and delete
    // itself.
    QTRY_VERIFY(guard.isNull());
}

void TestMarketWidget::countdown_data()
{
    QTest::addColumn<int>("timeType");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("labels");   // after each second; empty: no countdown

    // Six labels are seen, from "5s" down to "0s", and "0s" stays for a full second. The sixth
    // step closes the pop-up.
    QTest::newRow("5s: closes six seconds after it was shown")
        << 1 << 5 << QStringList{"5s", "4s", "3s", "2s", "1s", "0s"};
    // A countdown needs both type 1 and a number of seconds; this row and the next each leave one
    // of them out.
    QTest::newRow("type 1, no seconds: no countdown") << 1 << 0 << QStringList{};
    QTest::newRow("no type, 5 seconds: no countdown") << 0 << 5 << QStringList{};
}

void TestMarketWidget::countdown()
{
    QFETCH(int, timeType);
    QFETCH(int, seconds);
    QFETCH(QStringList, labels);

    auto* popUp = new MarketWidget(offer(picture(QStringLiteral("count.png"), QSize(200, 100)), 1, QString(), timeType,
                                         seconds),
                                   QSize(1400, 800), &m_mainWindow);
    QPointer<MarketWidget> guard(popUp);
    popUp->show();
    // The timer is looked up as a child of the pop-up. Without a countdown none may exist, not
    // even a stopped one.
    auto* timer = popUp->findChild<QTimer*>();
    if (labels.isEmpty()) {
        QVERIFY(!popUp->timeLabel()->isVisible());
        QVERIFY(!timer);
        popUp->close();
        QTRY_VERIFY(guard.isNull());
        return;
    }
    QVERIFY(popUp->timeLabel()->isVisible());
    QVERIFY(timer && timer->isActive() && !timer->isSingleShot());
    QCOMPARE(timer->interval(), 1000);
    // The timer's steps, one per second.
    QStringList seen{popUp->timeLabel()->text()};
    // The first label was read before the loop, so five steps bring "4s" to "0s". The slot is
    // called directly to save the seconds of waiting; the checks above cover the timer that would
    // call it.
    for (int step = 1; step < labels.size(); ++step) {
        popUp->slotCountTimer();
        seen << popUp->timeLabel()->text();
    }
    QCOMPARE(seen, labels);
    // Lets a pending close come through, proving that reaching "0s" does not close the pop-up by
    // itself. The next step does.
    QCoreApplication::processEvents();
    QVERIFY(!guard.isNull() && popUp->isVisible());
    popUp->slotCountTimer();
    QTRY_VERIFY(guard.isNull());
}

void TestMarketWidget::click_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("webPage");      // asked for the system browser; empty: none
    QTest::addColumn<QString>("viewPage");     // asked for the home view; empty: none
    QTest::addColumn<bool>("closes");

    // The offer carries the encoded id 260185, but the link must hold the decoded 52017. The base
    // address is joined without a slash, so it has to end in one.
    const QString course = ContextTask::userCenterBaseUrl()
        + QStringLiteral("view/excellent/desktop_excellent_info.html?courseId=8801&userId=52017");
    QTest::newRow("1: a web page") << 1 << "https://www.velmora.example/activity/grade7"
                                   << "https://www.velmora.example/activity/grade7" << "" << true;
    QTest::newRow("1 without an address: stays") << 1 << "" << "" << "" << false;
    QTest::newRow("3: the course page in the home view") << 3 << "8801" << "" << course << true;
    // A course id may consist of digits only. It becomes part of the link's query, where
    // "8801&userId=1" would bring in a second userId; the sign in "-8801" is refused as well.
    QTest::newRow("3 with a course id that is no number: stays") << 3 << "88a1" << "" << "" << false;
    QTest::newRow("3 with more than a course id: stays") << 3 << "8801&userId=1" << "" << "" << false;
    QTest::newRow("3 with a signed id: stays") << 3 << "-8801" << "" << "" << false;
    QTest::newRow("3 without a course: stays") << 3 << "" << "" << "" << false;
    // The data would be valid for type 3, so it is the unknown type alone that keeps the pop-up
    // open.
    QTest::newRow("another type: stays") << 7 << "8801" << "" << "" << false;
}

void TestMarketWidget::click()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(QString, webPage);
    QFETCH(QString, viewPage);
    QFETCH(bool, closes);

    // Both spies exist before the click, so a request sent during it is counted too.
    QSignalSpy web(ContextTask::instance(), &ContextTask::sigOpenWebUrl);
    QSignalSpy view(ContextTask::instance(), &ContextTask::sigOpenWebViewUrl);
    auto* popUp = new MarketWidget(offer(picture(QStringLiteral("click.png"), QSize(200, 100)), type, data),
                                   QSize(1400, 800), &m_mainWindow);
    QPointer<MarketWidget> guard(popUp);
    popUp->show();
    popUp->imageButton()->click();
    if (closes)
        QTRY_VERIFY(guard.isNull());
    // First waits for the request that is expected, then lets the rest settle and checks exact
    // counts. Checking only the expected one would miss a second request or one sent to the wrong
    // place.
    if (!webPage.isEmpty())
        QTRY_COMPARE(web.count(), 1);
    if (!viewPage.isEmpty())
        QTRY_COMPARE(view.count(), 1);
    // Whatever else was asked for has arrived.
    QVERIFY(ShellContext::settle());
    QCOMPARE(web.count(), webPage.isEmpty() ? 0 : 1);
    QCOMPARE(view.count(), viewPage.isEmpty() ? 0 : 1);
    // The link is the signal's second argument.
    if (!webPage.isEmpty())
        QCOMPARE(pageOf(web.first().at(1).toString()), webPage);
    if (!viewPage.isEmpty())
        QCOMPARE(pageOf(view.first().at(1).toString()), viewPage);
    QCOMPARE(guard.isNull(), closes);
    // The raw pointer may be used here because the guard was just found not to be null. The pop-up
    // is closed by hand so that it does not stay over the next row.
    if (!closes) {
        QVERIFY(popUp->isVisible());
        popUp->close();
        QTRY_VERIFY(guard.isNull());
    }
}

void TestMarketWidget::membershipByProfile()
{
    const QString path = picture(QStringLiteral("vip.png"), QSize(200, 100));
    for (const QString& profile : {QStringLiteral("modern"), QStringLiteral("legacy"), QStringLiteral("legacy-xp")}) {
        ShellContext::setOsProfile(profile);
        // "legacy-xp" is the one profile of the three that hands membership to the main window
        // through signalVipClicked; the other two ask for the system browser and show a notice.
        const bool inside = profile == QLatin1String("legacy-xp");
        QSignalSpy web(ContextTask::instance(), &ContextTask::sigOpenWebUrl);
        BoxAnswerer answerer;
        // Queued for "legacy-xp" as well, where the count of 0 below proves that no box came up.
        answerer.queue(BoxAnswerer::Yes);
        auto* popUp = new MarketWidget(offer(path, 2, QStringLiteral("course:88")), QSize(1400, 800), &m_mainWindow);
        QPointer<MarketWidget> guard(popUp);
        QSignalSpy vip(popUp, &MarketWidget::signalVipClicked);
        popUp->show();
        popUp->imageButton()->click();
        // Checked without a wait: the signal has to be sent during the click, while the pop-up
        // still exists.
        QCOMPARE(vip.count(), inside ? 1 : 0);
        QTRY_VERIFY(guard.isNull());
        if (!inside)
            QTRY_COMPARE(web.count(), 1);
        QVERIFY(ShellContext::settle());
        QCOMPARE(web.count(), inside ? 0 : 1);
        QCOMPARE(answerer.count(), inside ? 0 : 1);
        if (inside)
            continue;
        // The page is the same fixed one whatever the offer says: "course:88" does not appear in
        // it.
        QCOMPARE(pageOf(web.first().at(1).toString()),
                 ContextTask::userCenterBaseUrl() + QStringLiteral("view/vip/vip_rights.html"));
        const BoxAnswerer::Box box = answerer.seen().first();
        QCOMPARE(box.title, QStringLiteral("提示信息"));
        QCOMPARE(box.yesText, QStringLiteral("我知道了"));
        // An empty cancel text: the notice offers nothing but the confirming button.
        QCOMPARE(box.cancelText, QString());
        QCOMPARE(box.mainText, QStringLiteral("亲爱的用户，会员功能开通后需手动刷新客户端更新用户权限。"));
    }
}

QTEST_MAIN(TestMarketWidget)

#include "tst_marketwidget.moc"
