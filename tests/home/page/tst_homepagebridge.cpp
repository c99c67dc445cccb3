// The home tab on the stand-in's catalogue pages, in a real web view: pages load through signed
// links the stand-in checked; the pupil's choices of plate, grade, subject and category reach the
// page's receiveInfoByQt as the JSON the pages read; search texts, course details and the user
// reach their page functions intact; each course card asks for the list its plate calls for;
// what the bridge offers a page and how it reads a page's JSON; pages elsewhere get no bridge.

#include "core/context/contexttask.h"
#include "home/catalogue/gradeknowledgewidget.h"
#include "home/catalogue/mypushbutton.h"
#include "home/catalogue/platewidget.h"
#include "home/homelayoutwidget.h"
#include "home/homewidget.h"
#include "home/page/homepageevents.h"
#include "home/page/homewebview.h"
#include "tests/home/support/hometab.h"
#include "tests/shell/support/shellcontext.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebInspector>
#include <QtTest>

#include <memory>

namespace {

// The selection as the pages read it: userId, plateId, gradeId, knowledgeId bare, the rest texts.
QString selection(int plate, int grade, int knowledge, const QString& category = QString(),
                  const QString& newspaperCode = QString())
{
    // The tests compare this as text, so the key order is part of the expectation. selection(3,
    // 654, 1, "-1") begins
    // {"userId":6160,"plateId":3,"gradeId":654,"knowledgeId":1,"categoryId":"-1" and leaves the
    // code empty. The two texts go into one arg() call, so a percent sign with a digit in the
    // first is not taken for the second's place.
    return QStringLiteral(R"({"userId":6160,"plateId":%1,"gradeId":%2,"knowledgeId":%3,"categoryId":"%4",)"
                          R"("newspaperCode":"%5","answerCode":"","answerPassword":""})")
        .arg(plate)
        .arg(grade)
        .arg(knowledge)
        .arg(category, newspaperCode);
}


}  // namespace

// Drives one home tab from both ends. On the program's side the tests click buttons or call the
// host's slots and read with received() what the page's functions were given; on the page's side
// they click elements or use callBridge() and record the signals that come out. The application
// context is started once, the tab is built anew for every row.
class TestHomePageBridge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesLoadThroughCheckedLinks();
    void choicesReachThePage_data();
    void choicesReachThePage();
    void plate17HasFixedValues();
    void courseDetailsOnce();
    void searchTextArrivesIntact();
    void purchasesPageGetsTheUser();
    void courseCardPerPlate_data();
    void courseCardPerPlate();
    void theBridgeOffersItsMethodsOnly();
    void pageJsonAsTheBridgeReadsIt_data();
    void pageJsonAsTheBridgeReadsIt();
    void pageRequestsReachTheTab();
    void foreignPagesGetNoBridge();
    void oneInspectorWhenConfigured();

private:
    // Runs one step of a script and waits for the selection it sends (see choicesReachThePage).
    void step(const QString& step);
    // queries is optional and is filled in step with the returned paths, so equal indexes belong
    // to one request.
    QStringList apiRequestsAfter(int before, QStringList* queries = nullptr) const;

    // Members are destroyed in reverse order, so the two directories outlive the tab.
    TempHome m_home;
    QTemporaryDir m_appDir;
    std::unique_ptr<HomeTab> m_tab;
};

void TestHomePageBridge::initTestCase()
{
    // The checks run in the order of need: the temporary home first, the context, which is given
    // m_appDir, last. A failure in any of them makes Qt Test skip the tests.
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    QVERIFY(ShellContext::start(m_appDir.path()));
}

void TestHomePageBridge::init()
{
    // A new scope for every row keeps its requests apart from those of earlier rows. The 7 is the
    // pupil's grade.
    m_tab = std::make_unique<HomeTab>(StandIn::uniqueScope(QStringLiteral("homebridge")));
    QVERIFY(m_tab->start(7));
}

void TestHomePageBridge::cleanup()
{
    m_tab.reset();
    // Switched back here rather than in the inspector test, so that it also happens when that test
    // stops at a failed check.
    ShellContext::setWebInspector(false);
}

QStringList TestHomePageBridge::apiRequestsAfter(int before, QStringList* queries) const
{
    QStringList paths;
    // before is the length of this list at an earlier moment, so the entries from that index on
    // are the new ones.
    const QJsonArray records = StandIn::shared().requests(m_tab->scope());
    for (int i = before; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        const QString path = record.value(QStringLiteral("path")).toString();
        // Page loads and login links are recorded in the same list; only the API's paths are
        // wanted here.
        if (!path.startsWith(QLatin1String("/app/")))
            continue;
        paths << path;
        if (queries)
            *queries << record.value(QStringLiteral("query")).toString();
    }
    return paths;
}

void TestHomePageBridge::pagesLoadThroughCheckedLinks()
{
    // The first page: the pupil's stage (grade 7: junior middle) and no saved record, so the
    // featured plate with the first grade on offer, restored with no category.
    QCOMPARE(m_tab->received("receiveInfoByQt").last(), selection(3, 654, 1, "-1"));
    // The page's final address is compared, after the login link has led on to it.
    QCOMPARE(m_tab->pageUrl(), m_tab->desktopBase() + "view/excellent/desktop_excellent_list.html");
    // Every page came through the login site's link, which the stand-in checked (a link that does
    // not check out is refused there, and no page follows).
    QStringList callbacks;
    for (const QJsonValue& value : StandIn::shared().requests(m_tab->scope())) {
        const QJsonObject record = value.toObject();
        if (record.value("path").toString() != "/passport/deskAutoLogin")
            continue;
        const QUrlQuery query(record.value("query").toString());
        QCOMPARE(query.queryItemValue("x-zeb-uid"), QStringLiteral("6160"));
        // The callback is a complete address inside a query value. It is taken in its fully
        // encoded form and decoded once, because the default form of queryItemValue() may leave
        // some characters percent-encoded and would then differ from the page's address.
        callbacks << QUrl::fromPercentEncoding(query.queryItemValue("callbackUrl", QUrl::FullyEncoded).toLatin1());
    }
    // Without this check the loop below would pass on an empty list.
    QVERIFY(!callbacks.isEmpty());
    for (const QString& callback : callbacks)
        QCOMPARE(callback, m_tab->pageUrl());
    // Plate 3 shows the full bars above the page.
    QVERIFY(m_tab->home()->gradeKnowledgeArea()->isVisible());
    QCOMPARE(m_tab->home()->gradeKnowledgeArea()->height(), 150);
    QVERIFY(!m_tab->home()->isWaitingAnimationRunning());
}

// Each step waits for the selection it leads to: a click on a plate, grade, subject or category
// of the tab, the refresh of the main window, or a page's own bridge call (which sends nothing).
void TestHomePageBridge::step(const QString& step)
{
    // The first word names the kind of step and the second its argument: "grade 7" clicks the
    // button of grade 7.
    const QStringList w = step.split(QLatin1Char(' '));
    HomeWidget* home = m_tab->home();
    // A marker on the page: gone when a new page has loaded.
    m_tab->js(QStringLiteral("window.stepMark = received.length"));
    // Covers both outcomes of a step. If the page stays and had 2 calls, the mark is 2 and a third
    // call is needed; if a new page has loaded, the mark is gone and its first call is enough.
    // Checking the length alone would accept calls made before the step.
    const auto sent = [this] {
        return m_tab->js(QStringLiteral("window.stepMark === undefined ? received.length > 0 "
                                        ": received.length > window.stepMark"))
            .toBool();
    };
    // section(' ', 2) takes everything after the second space, so JSON that contains spaces stays
    // whole. The step returns here because waiting for a selection would time out.
    if (w.at(0) == "bridge") {
        QCOMPARE(m_tab->callBridge(w.at(1), step.section(' ', 2)), QStringLiteral("ok"));
        return;
    }
    if (w.at(0) == "refresh") {
        m_tab->host()->slotButtonUpdateClicked();
    } else {
        // The last branch takes any word that is not plate, grade or subject as a category, so a
        // misspelt step ends up there.
        MyPushButton* button = w.at(0) == "plate" ? home->plateWidget()->plateButton(w.at(1).toInt())
            : w.at(0) == "grade"                 ? home->gradeKnowledgeWidget()->gradeButton(w.at(1).toInt())
            : w.at(0) == "subject"               ? home->gradeKnowledgeWidget()->knowledgeButton(w.at(1).toInt())
                                                 : home->gradeKnowledgeWidget()->categoryButton(w.at(1).toInt());
        // The step's text is added to the failure message, since one row can run several steps.
        QVERIFY2(button, qPrintable(step));
        // The button may exist but still be hidden while its bar is being filled or shown.
        QTRY_VERIFY2(button->isVisible(), qPrintable(step));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY2(HomeTab::waitFor(sent), qPrintable(step));
}

void TestHomePageBridge::choicesReachThePage_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("sent");  // the last receiveInfoByQt text
    // Checked apart from the sent text because the two can differ: without a category the tab
    // keeps -1, while these rows send an empty text.
    QTest::addColumn<QList<int>>("kept");  // plate, grade, subject, category of the tab afterwards

    QTest::newRow("plate 1: the bars' first grade and subject, no category")
        << QStringList { "plate 1" } << selection(1, 654, 1) << QList<int> { 1, 654, 1, -1 };
    QTest::newRow("plate 1, grade 7, subject 2")
        << QStringList { "plate 1", "grade 7", "subject 2" } << selection(1, 7, 2) << QList<int> { 1, 7, 2, -1 };
    // The plate overrides what was chosen before it: grade 8 and subject 3 become 91 and 1, both
    // in the text and in the tab.
    QTest::newRow("plate 14: grade 91 and subject 1, also kept")
        << QStringList { "plate 1", "grade 8", "subject 3", "plate 14" } << selection(14, 91, 1)
        << QList<int> { 14, 91, 1, -1 };
    QTest::newRow("plate 4: subject 1") << QStringList { "plate 4" } << selection(4, 654, 1) << QList<int> { 4, 654, 1, -1 };
    // The plate brings its own subject: 3 here, where plate 4 above gets 1. The grade stays at 654
    // in both rows.
    QTest::newRow("plate 8: subject 3") << QStringList { "plate 8" } << selection(8, 654, 3) << QList<int> { 8, 654, 3, -1 };
    QTest::newRow("category of the featured plate")
        << QStringList { "grade 8", "category 101" } << selection(3, 8, 1, "101") << QList<int> { 3, 8, 1, 101 };
    // Category 102 is chosen on plate 3 and dropped by the change to plate 2, so the text is empty
    // and the tab is back at -1.
    QTest::newRow("a category is sent on the featured plate only")
        << QStringList { "category 102", "plate 2" } << selection(2, 654, 1) << QList<int> { 2, 654, 1, -1 };
    // The bridge call only stores the code; the refresh after it sends the selection that carries
    // it.
    QTest::newRow("a page's newspaper code goes with the selection")
        << QStringList { "plate 8", R"(bridge receiveNewspaperListenByWeb {"newspaperCode":"第12期"})", "refresh" }
        << selection(8, 654, 3, QString(), "第12期") << QList<int> { 8, 654, 3, -1 };
    // N7 was reported by the page, yet the text sent after the click on subject 3 has an empty
    // newspaperCode.
    QTest::newRow("a new choice empties the newspaper code")
        << QStringList { "plate 2", R"(bridge receiveNewspaperListenByWeb {"newspaperCode":"N7"})", "subject 3" }
        << selection(2, 654, 3) << QList<int> { 2, 654, 3, -1 };
}

void TestHomePageBridge::choicesReachThePage()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, sent);
    QFETCH(QList<int>, kept);
    for (const QString& s : steps) {
        step(s);
        // A failed QVERIFY inside step() returns from step() alone, so the loop has to ask whether
        // the test has failed. Going on would bury the real cause under later failures.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_tab->received("receiveInfoByQt").last(), sent);
    HomeWidget* home = m_tab->home();
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QList<int> { home->currentPlateId(), home->currentGradeId(), home->currentKnowledgeId(),
                           home->currentCategoryId() }),
             kept);
    // The browse record holds plate, grade and subject as texts; the category is not part of it.
    QCOMPARE(m_tab->host()->getUserBrowseRecord(),
             (QStringList { QString::number(kept.at(0)), QString::number(kept.at(1)), QString::number(kept.at(2)) }));
}

void TestHomePageBridge::plate17HasFixedValues()
{
    // Plate 17 has no page of its own: the built-in error page, whose retry link asks again.
    HomeWidget* home = m_tab->home();
    // The slot is called directly and not through step(), which would wait for a selection to
    // reach the page.
    home->slotButtonPlateSelect(17);
    // bridgedUrl() names the built-in page, so that page counts as one the bridge is offered to.
    QVERIFY(HomeTab::waitFor([home] { return home->webView()->bridgedUrl().toString() == HomeWebView::kErrorPage; }));
    // The tab started with grade 654, so the 1 comes from choosing this plate.
    QCOMPARE(home->currentGradeId(), 1);
    QCOMPARE(home->currentKnowledgeId(), 1);
    QCOMPARE(m_tab->js("document.body.innerText").toString().trimmed(), QStringLiteral("网络请求出错啦，请点击重试"));
    // Created after the first error page and before the click, so it sees the retry's load and
    // nothing earlier.
    QSignalSpy loads(home->webView(), &QWebView::loadFinished);
    m_tab->click("retry");
    QVERIFY(loads.wait(10000));
    // The plate still has no page, so asking again ends on the same error page.
    QCOMPARE(home->webView()->bridgedUrl().toString(), QString::fromLatin1(HomeWebView::kErrorPage));
}

void TestHomePageBridge::courseDetailsOnce()
{
    m_tab->host()->openCourseDetails(1, 77);
    QVERIFY(m_tab->waitForPage("view/sync/desktop_sync.html"));
    // The page's arrival and the call to its function are separate moments, so both are waited
    // for.
    QVERIFY(m_tab->waitForCalls("receiveOpenCourseDetailsByQt", 1));
    QCOMPARE(m_tab->received("receiveOpenCourseDetailsByQt"), QStringList { R"({"userId":6160,"plateId":1,"courseId":77})" });
    // The course details take the place of the usual selection on this page; it must not get both.
    QCOMPARE(m_tab->received("receiveInfoByQt"), QStringList {});
    // The next selection is a normal one.
    step("subject 2");
    QCOMPARE(m_tab->received("receiveInfoByQt"), QStringList { selection(1, 654, 2) });
    // Still 1: the course was handed over once and is not sent again with later selections.
    QCOMPARE(m_tab->received("receiveOpenCourseDetailsByQt").size(), 1);
}

void TestHomePageBridge::searchTextArrivesIntact()
{
    // Quotes, a backslash, a line break and U+2028 would each damage a script literal or JSON text
    // put together without escaping.
    const QString text = QStringLiteral("it's a \\ back\u2028slash \"有理数\" \n'");
    m_tab->host()->slotSearchStart(text);
    QVERIFY(m_tab->waitForPage("view/search/desktop_index.html"));
    QVERIFY(m_tab->waitForCalls("receiveSearchInfoByQt", 1));
    // The text is parsed before comparing, so it does not matter which escapes were used, only
    // that the content is the same.
    const QJsonObject search = QJsonDocument::fromJson(m_tab->received("receiveSearchInfoByQt").first().toUtf8()).object();
    QCOMPARE(search.value("searchContent").toString(), text);
    QCOMPARE(search.value("userId").toInt(), 6160);
    // The stage 2 belongs to the pupil of grade 7 that init() starts the tab with.
    QCOMPARE(search.value("learnStage").toInt(), 2);
    // keys() returns the names sorted, so this is the complete set and an additional key would
    // fail.
    QCOMPARE(search.keys(), (QStringList { "learnStage", "searchContent", "userId" }));
    QVERIFY(!m_tab->home()->plateArea()->isVisible());
    QVERIFY(!m_tab->home()->gradeKnowledgeArea()->isVisible());

    // An empty search goes back to the plate's page and its bars.
    m_tab->host()->slotSearchStart(QString());
    QVERIFY(m_tab->waitForPage("view/excellent/desktop_excellent_list.html"));
    // Checked once the page is back, because the search had hidden both areas.
    QVERIFY(m_tab->home()->plateArea()->isVisible());
    QVERIFY(m_tab->waitForCalls("receiveInfoByQt", 1));
}

void TestHomePageBridge::purchasesPageGetsTheUser()
{
    // The signal is emitted from outside, in place of the part of the program that normally asks
    // for this page.
    emit m_tab->host()->sigLoadMyBuyWeb();
    QVERIFY(m_tab->waitForPage("view/desktop/my_buy.html"));
    QVERIFY(m_tab->waitForCalls("receiveUserInfoByQt", 1));
    // The user's id is a text here, but a bare number in the selection.
    QCOMPARE(m_tab->received("receiveUserInfoByQt"), QStringList { R"({"userId":"6160"})" });
    QVERIFY(!m_tab->home()->plateArea()->isVisible());
    // Back home: the plate column and the plate's page again.
    m_tab->host()->loadHomePage();
    // The plate column has to be back as soon as loadHomePage() returns; the page itself arrives
    // later and is waited for.
    QVERIFY(m_tab->home()->plateArea()->isVisible());
    QVERIFY(m_tab->waitForPage("view/excellent/desktop_excellent_list.html"));
}

void TestHomePageBridge::courseCardPerPlate_data()
{
    // With "study-" in front this is the id of the element that is clicked.
    QTest::addColumn<QString>("card");
    // Compared as a whole and in order, so a request too many fails the row as well.
    QTest::addColumn<QStringList>("requests");  // path?query of the API requests the click made
    // Empty means that no list signal may follow the click. A name without brackets means that the
    // signal's arguments are not compared in detail.
    QTest::addColumn<QString>("answer");        // the tab's list signal: name(ok,[ids])

    QTest::newRow("plate 2: the chapter's course list")
        << "list3101" << QStringList { "/app/found/course?chapter_id=3101&course_plate_id=2&grade_id=7" }
        << "sigCourseListByChapterID(true,[900101|900102|900103])";
    // The one card that makes two requests; they must come in this order.
    QTest::newRow("plate 1: the chapter's course details")
        << "details3102"
        << QStringList { "/app/found/showCourseDetails?chapter_id=3102&course_plate_id=1&grade_id=7",
                         "/app/found/unit_guidance?chapter_id=3102" }
        << "sigSynchronousTutorCourseList";
    QTest::newRow("plate 8: the dictation list")
        << "dictation6101" << QStringList { "/app/treasure_chest/kpoint_list?courseId=6101&userId=6160" }
        << "sigCourseListByChapterID(true,[960101|960102])";
    QTest::newRow("plate 10: the experts of the grade")
        << "experts7" << QStringList { "/app/found/experts_list?grade_id=7&page_num=1" }
        << "sigCourseListByChapterID(true,[970101|970102])";
    // The click itself is still reported, but it causes neither a request nor a list signal.
    QTest::newRow("plate 9: no list") << "answers9" << QStringList {} << QString();
    QTest::newRow("a purchased course: its course information")
        << "shopping5101" << QStringList { "/app/shopping/course_info?id=5101&data_type=1" }
        << "sigCourseListByChapterID(true,[950101|950102])";
}

void TestHomePageBridge::courseCardPerPlate()
{
    QFETCH(QString, card);
    QFETCH(QStringList, requests);
    QFETCH(QString, answer);
    // This card is on the purchases page, so that page has to be opened first. This happens before
    // the requests are counted below.
    if (card == "shopping5101") {
        emit m_tab->host()->sigLoadMyBuyWeb();
        QVERIFY(m_tab->waitForPage("view/desktop/my_buy.html"));
    }
    SignalRecorder tab(m_tab->host(), { "sigCourseListByChapterID", "sigSynchronousTutorCourseList",
                                        "sigHomeCourseItemClicked" });
    // Taken right before the click, so that what the page's loading asked for is left out.
    const int before = StandIn::shared().requests(m_tab->scope()).size();
    m_tab->click("study-" + card);
    QTRY_COMPARE(tab.count("sigHomeCourseItemClicked"), 1);
    // Two signals in all: the click, then the list. The longer time leaves room for the requests
    // in between.
    if (!answer.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(tab.total(), 2, 15000);
    QStringList queries;
    // Read after the answer has arrived, when the requests that led to it are already recorded.
    const QStringList paths = apiRequestsAfter(before, &queries);
    QStringList made;
    for (int i = 0; i < paths.size(); ++i)
        made << paths.at(i) + '?' + queries.at(i);
    QCOMPARE(made, requests);
    if (answer.isEmpty()) {
        QCOMPARE(tab.order(), QStringList { "sigHomeCourseItemClicked" });
        return;
    }
    // Index 0 is the click's own signal, so the list signal stands at 1.
    const QString name = tab.nameAt(1);
    // section('(', 0, 0) cuts at the first bracket; a name without one is returned whole.
    QCOMPARE(name, answer.section('(', 0, 0));
    QVERIFY(tab.argsAt(1).at(0).toBool());
    if (name == "sigCourseListByChapterID") {
        // A recorded sigCourseListByChapterID(true,5,[960101|960102]) is split at its commas. The
        // first field and the last one, joined again, give
        // sigCourseListByChapterID(true,[960101|960102]), which has the form of the answer column.
        // This works because the ids in the list are separated by bars, not commas.
        const QString heard = tab.events().at(1);
        // name(ok,id,[ids]): the id is the reply's own.
        QCOMPARE(heard.section(',', 0, 0) + ',' + heard.section(',', -1), answer);
        // The host must also keep the list it announced, since getCourseList() is read separately
        // from the signal.
        QCOMPARE(m_tab->host()->getCourseList(), tab.argsAt(1).at(2).toStringList());
    } else {
        // For this signal it is enough that the host now has some list; its ids are not compared.
        QVERIFY(!m_tab->host()->getCourseList().isEmpty());
    }
}

void TestHomePageBridge::theBridgeOffersItsMethodsOnly()
{
    QStringList members = m_tab->js("var m = []; for (var k in Jorv) m.push(k); m").toStringList();
    members.sort();
    // An exact list, so a method newly opened to the pages fails here until it is added on
    // purpose. The names without "receive" come from QObject.
    QCOMPARE(members, (QStringList { "deleteLater()", "destroyed()", "destroyed(QObject*)", "objectName",
                                     "objectNameChanged(QString)", "receiveBuyNowByWeb(QString)",
                                     "receiveCourseInfoByWeb(QString)", "receiveLoginInvalid()",
                                     "receiveNewspaperAnswerByWeb(QString)", "receiveNewspaperListenByWeb(QString)",
                                     "receiveOpenUrlByWeb(QString)", "receivePlayerPause()",
                                     "receiveReloadUrlByWeb()", "receiveSaveAsByWeb(QString)",
                                     "receiveSavePictureByWeb(QString)", "receiveYGCourseInfoByWeb(QString)" }));
    // Slots and signals of the program's own side must not be reachable under their plain names.
    for (const char* name : { "slotGetOrderReply", "slotOpenWebViewUrl", "slotSendUserSelectInfoToWeb", "close",
                              "sigQRcodeContent" })
        QCOMPARE(m_tab->js(QStringLiteral("typeof Jorv.%1").arg(QLatin1String(name))).toString(), QStringLiteral("undefined"));
}

void TestHomePageBridge::pageJsonAsTheBridgeReadsIt_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("json");
    // Each entry is the signal's name with its arguments joined by commas. An empty list means
    // that the call is dropped.
    QTest::addColumn<QStringList>("heard");  // the events the bridge reports

    QTest::newRow("course ids as numbers")
        << "receiveCourseInfoByWeb" << R"({"courseId":88,"chapterId":3101,"plateId":2,"gradeId":7})"
        << QStringList { "courseChosen(88,3101,2,7)" };
    // A value of the wrong type does not stop the event: "88" as text becomes 0, and the other
    // three ids arrive as sent.
    QTest::newRow("a course id as text reads as 0")
        << "receiveCourseInfoByWeb" << R"({"courseId":"88","chapterId":3101,"plateId":2,"gradeId":7})"
        << QStringList { "courseChosen(0,3101,2,7)" };
    QTest::newRow("missing ids read as 0") << "receiveYGCourseInfoByWeb" << R"({"courseId":5101})"
                                           << QStringList { "purchasedCourseChosen(5101,0,0,0)" };
    // Unlike a single bad value, a text that is not a JSON object is dropped as a whole, with no
    // event carrying zeros.
    QTest::newRow("not JSON: nothing") << "receiveCourseInfoByWeb" << "courseId=88" << QStringList {};
    QTest::newRow("an array: nothing") << "receiveCourseInfoByWeb" << R"([{"courseId":88}])" << QStringList {};
    // The page sends the ids as texts and the order carries them as numbers: "88" becomes 88.
    // Coupon and address are missing, which leaves the two empty arguments after the list.
    QTest::newRow("an order of one item")
        << "receiveBuyNowByWeb" << R"({"dataId":"88","dataType":"2"})"
        << QStringList { R"(buyRequested([{"dataId":88,"dataType":2}],,))" };
    QTest::newRow("coupon and address go as they are")
        << "receiveBuyNowByWeb" << R"({"dataId":"501","dataType":"3","userCouponId":"C200","addressId":"7"})"
        << QStringList { R"(buyRequested([{"dataId":501,"dataType":3}],C200,7))" };
    QTest::newRow("dataId 0 buys nothing") << "receiveBuyNowByWeb" << R"({"dataId":"0","dataType":"2"})" << QStringList {};
    // The value reads 88},{"dataId":1 once the JSON is parsed. Pasted unchecked into the order it
    // would make two items out of one, so it has to be a plain number.
    QTest::newRow("an id that is not a number buys nothing")
        << "receiveBuyNowByWeb" << R"({"dataId":"88},{\"dataId\":1","dataType":"2"})" << QStringList {};
    // The reverse of the course ids above: here the ids must be texts, and bare numbers give no
    // order.
    QTest::newRow("ids as numbers buy nothing") << "receiveBuyNowByWeb" << R"({"dataId":88,"dataType":2})" << QStringList {};
    // The percent codes are UTF-8 bytes, so %E5%8D%95%E8%AF%8D gives the two Chinese characters
    // and %20 the space before Unit.
    QTest::newRow("save-as: the course name decoded from UTF-8")
        << "receiveSaveAsByWeb"
        << R"({"courseId":1002,"plateId":8,"gradeId":7,"courseName":"%E5%8D%95%E8%AF%8D%20Unit%201"})"
        << QStringList { "saveAsRequested(1002,8,7,单词 Unit 1)" };
    // The newspaper's id stays a text, as do the code and the file type; none of them is turned
    // into a number.
    QTest::newRow("answer picture")
        << "receiveSavePictureByWeb" << R"({"newspaperId":"880001","newspaperCode":"第12期","fileType":"png"})"
        << QStringList { "savePictureRequested(880001,第12期,png)" };
    QTest::newRow("newspaper answer codes")
        << "receiveNewspaperAnswerByWeb" << R"({"answerCode":"A1","answerPassword":"密码"})"
        << QStringList { "newspaperAnswerReceived(A1,密码)" };
    QTest::newRow("an address") << "receiveOpenUrlByWeb" << R"({"url":"http://x.example/a?b=1"})"
                                << QStringList { "openUrlRequested(http://x.example/a?b=1)" };
}

void TestHomePageBridge::pageJsonAsTheBridgeReadsIt()
{
    QFETCH(QString, method);
    QFETCH(QString, json);
    QFETCH(QStringList, heard);
    SignalRecorder events(m_tab->home()->webView()->events());
    // "ok" says that the page could make the call. It is expected in the rows without events too,
    // so bad JSON must not raise an error in the page.
    QCOMPARE(m_tab->callBridge(method, json), QStringLiteral("ok"));
    // The whole list is compared, so an additional event fails the row just as a missing one does.
    QCOMPARE(events.events(), heard);
}

void TestHomePageBridge::pageRequestsReachTheTab()
{
    SignalRecorder tab(m_tab->host(), { "sigPlayerPause", "sigFalseCode" });
    SignalRecorder context(ContextTask::instance(), { "sigOpenWebUrl" });
    m_tab->click("btn-pause");
    m_tab->click("btn-invalid");
    // Read without waiting: both requests have to pass from the page to the tab within the clicks.
    QCOMPARE(tab.events(), (QStringList { "sigPlayerPause()", "sigFalseCode(43001)" }));
    // An address of the service opens in the browser through a signed link.
    m_tab->click("btn-openurl");
    // Waited for, unlike the two above, because the signed link does not have to be ready when the
    // click returns.
    QTRY_COMPARE(context.count("sigOpenWebUrl"), 1);
    QVERIFY(context.args("sigOpenWebUrl").at(0).toBool());
    const QString link = context.args("sigOpenWebUrl").at(1).toString();
    // The browser is sent to the login site's link and not straight to the page; the page's name
    // appears inside that link.
    QVERIFY(link.startsWith(ShellContext::siteBase(m_tab->scope(), "passport") + "deskAutoLogin?"));
    QVERIFY(link.contains("vip_rights.html"));
    // The main window's pause of the page's own player.
    emit m_tab->host()->sigWebPlayerPause();
    // The page's function is called once, with no text to hand over, and so is recorded as a
    // single empty entry.
    QCOMPARE(m_tab->received("receivePlayerPauseByQt"), QStringList { QString() });
    // Showing the tab again sends the selection again.
    const int sent = m_tab->received("receiveInfoByQt").size();
    m_tab->host()->hide();
    m_tab->host()->show();
    // Exactly one more, and at once: showing the tab sends the selection within show() and does
    // not repeat it.
    QCOMPARE(m_tab->received("receiveInfoByQt").size(), sent + 1);
}

void TestHomePageBridge::foreignPagesGetNoBridge()
{
    HomeWidget* home = m_tab->home();
    const QString foreign = ShellContext::siteBase(m_tab->scope(), "foreign") + "page.html";
    // Recording starts before the address is opened, so signals sent during the load count as
    // well.
    SignalRecorder tab(m_tab->host());
    home->slotOpenWebViewUrl(true, foreign);
    // Waiting by address comes first; the ready state below could otherwise still be that of the
    // old page.
    QVERIFY(HomeTab::waitFor([this, foreign] { return m_tab->pageUrl() == foreign; }));
    QTRY_COMPARE(m_tab->js("document.readyState").toString(), QStringLiteral("complete"));
    QCOMPARE(m_tab->js("typeof Jorv").toString(), QStringLiteral("undefined"));
    // The view must not keep the address of the page before, for which the bridge was offered.
    QVERIFY(!home->webView()->bridgedUrl().isValid());
    // Nothing is sent to it either.
    home->slotSendUserSelectInfoToWeb();
    // This page defines no list of received calls, and the send above must not have created one.
    QCOMPARE(m_tab->js("typeof received").toString(), QStringLiteral("undefined"));
    // The tab must have stayed silent from opening the page to the attempt to send.
    QCOMPARE(tab.total(), 0);
}

void TestHomePageBridge::oneInspectorWhenConfigured()
{
    HomeWidget* home = m_tab->home();
    // Ctrl+Alt+H does nothing while the setting is off, which is how each test begins.
    QTest::keyClick(home, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(home->findChildren<QWebInspector*>().size(), 0);
    // A developer's config.ini asks for it: one inspector, however often the keys are pressed.
    ShellContext::setWebInspector(true);
    QTest::keyClick(home, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    // The second press has to use the inspector that is already there and not add another.
    QTest::keyClick(home, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    const QList<QWebInspector*> inspectors = home->findChildren<QWebInspector*>();
    QCOMPARE(inspectors.size(), 1);
    QVERIFY(inspectors.first()->isVisible());
    // The inspector must be attached to the page on show in the tab, or it would open without its
    // content.
    QCOMPARE(inspectors.first()->page(), home->webView()->page());
}

// Supplies main() with an application object, which the widgets and the web view need before they
// are created.
QTEST_MAIN(TestHomePageBridge)
#include "tst_homepagebridge.moc"
