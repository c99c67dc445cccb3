// The search box's history through the application context, as the main window passes it on: the
// stored history is loaded into the box at sign-in and the box's history is stored at logout and
// close. Order (newest first) and the ten-entry cap survive the store, per user.
#include "tests/support/widgets/mousedriver.h"

#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "shell/framekit/searchrecodwidget.h"
#include "shell/framekit/searchrecorditem.h"
#include "shell/framekit/searchwidget.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace {

const QString kUserA = QStringLiteral("1234567");
const QString kUserB = QStringLiteral("40517");

// Waits until every posted task has ended and delivers what they queued, again while the
// delivered replies post more.
bool settle()
{
    QThreadPool* pool = ContextTask::taskPoolForTesting()->threadPool();
    for (int round = 0; round < 5; ++round) {
        if (!pool->waitForDone(30000))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    return pool->activeThreadCount() == 0;
}

// The box in a window, as the main window's title bar holds it.
struct Box
{
    Box()
    {
        window.setGeometry(100, 100, 600, 80);
        box = new SearchWidget(&window);
        box->setGeometry(150, 15, 300, 50);
        box->setEditActive(false);
        window.show();
    }
    void search(const QString& text)
    {
        box->edit()->setEnabled(true);
        box->edit()->setText(text);
        QTest::keyClick(box->edit(), Qt::Key_Return);
    }
    QStringList rows()
    {
        MouseDriver mouse(&window);
        mouse.click(box->edit()->mapToGlobal(box->edit()->rect().center()));
        QStringList texts;
        QListWidget* list = box->popup()->listWidget();
        for (int i = 0; i < list->count(); ++i)
            texts << static_cast<SearchRecordItem*>(list->itemWidget(list->item(i)))->itemText();
        return texts;
    }
    QWidget window;
    SearchWidget* box = nullptr;
};

}  // namespace

class TestSearchHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void historySurvivesTheStorePerUser();

private:
    void signIn(const QString& userId);

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestSearchHistory::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_appDir.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    m_scope = StandIn::uniqueScope(QStringLiteral("shell-search"));
    QVERIFY(startContextIn(m_appDir.path(), StandIn::shared().apiBase(m_scope)));
}

void TestSearchHistory::signIn(const QString& userId)
{
    const QString ak = QStringLiteral("AK-search-") + userId;
    const QString sk = QStringLiteral("sk-search-") + userId;
    QVERIFY(StandIn::shared().setCredentials(m_scope, userId, ak, sk));
    QSignalSpy replies(ContextTask::getInstance(), &ContextTask::sigLoginReplay);
    const QJsonObject page{{"ak", ak},
                           {"sk", sk},
                           {"userId", userId.toLongLong()},
                           {"userName", QStringLiteral("pupil-") + userId},
                           {"password", QStringLiteral("pass ") + userId},
                           {"rememberMe", 0}};
    ContextTask::parseWebLogin(QString::fromUtf8(QJsonDocument(page).toJson()), true);
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 20000);
    QVERIFY(replies.first().first().toBool());
    QVERIFY(settle());
}

void TestSearchHistory::historySurvivesTheStorePerUser()
{
    signIn(kUserA);
    QVERIFY(ContextTask::getSearchRecords().isEmpty());
    {
        Box first;
        first.box->setSearchHistory(ContextTask::getSearchRecords());
        for (int i = 1; i <= 12; ++i)
            first.search(QStringLiteral("第%1课").arg(i));
        first.search(QStringLiteral("第5课"));
        const QStringList expected{"第5课", "第12课", "第11课", "第10课", "第9课",
                                   "第8课", "第7课", "第6课", "第4课", "第3课"};
        QCOMPARE(first.box->searchHistory(), expected);
        ContextTask::saveSearchRecords(first.box->searchHistory());
    }

    // Another user sees none of it.
    signIn(kUserB);
    QVERIFY(ContextTask::getSearchRecords().isEmpty());
    ContextTask::saveSearchRecords({QStringLiteral("光的折射")});

    // The first user gets the history back in its order, in a new box.
    signIn(kUserA);
    const QStringList stored = ContextTask::getSearchRecords();
    QCOMPARE(stored, (QStringList{"第5课", "第12课", "第11课", "第10课", "第9课", "第8课", "第7课", "第6课", "第4课",
                                  "第3课"}));
    {
        Box second;
        second.box->setSearchHistory(stored);
        QCOMPARE(second.rows(), stored);
        // One more search still keeps ten, and clearing all stores an empty history.
        second.search(QStringLiteral("勾股定理"));
        QCOMPARE(second.box->searchHistory().size(), 10);
        QCOMPARE(second.box->searchHistory().first(), QStringLiteral("勾股定理"));
        second.rows();
        QTest::mouseClick(second.box->popup()->clearAllButton(), Qt::LeftButton);
        ContextTask::saveSearchRecords(second.box->searchHistory());
    }
    signIn(kUserA);
    QVERIFY(ContextTask::getSearchRecords().isEmpty());
    signIn(kUserB);
    QCOMPARE(ContextTask::getSearchRecords(), QStringList{"光的折射"});
}

QTEST_MAIN(TestSearchHistory)
#include "tst_searchhistory.moc"
