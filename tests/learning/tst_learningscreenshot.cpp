// The learning page on a real X server against the stand-in, as a pupil sees it: today's lessons
// with their rings and buttons, the strip with the week's total, the seven-day chart opened from
// the strip, and cache tiles in each of their states. The pictures are saved beside the test
// program (learning_today.png, learning_chart.png, learning_tiles.png).
#include "tests/learning/common/learningsession.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/support/widgets/mousedriver.h"

#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "learning/downloadlistwidget.h"
#include "learning/learndownwidget.h"
#include "learning/listitemwidget.h"
#include "learning/mycountchart.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("5302");

QString saved(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// The picture of a window as the X server shows it.
QImage onScreen(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

bool holdsColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 12)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

QRect areaOf(QWidget* widget, QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

class TestLearningScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void learningPageOnScreen();
    void tilesOnScreen();

private:
    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestLearningScreenshot::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("learnshot"));
    QVERIFY(LearningSession::start(m_appDir.path(), m_scope));
}

void TestLearningScreenshot::learningPageOnScreen()
{
    // A week of learning: the past days went to the service at sign-in, today is counted here.
    const QDate today = QDate::currentDate();
    StoreClock::setNowForTesting(QDateTime(today, QTime(18, 30)));
    SqliteDb::setUserId(kUser);
    const QList<int> minutes { 35, 50, 20, 65, 45, 80 };
    for (int i = 0; i < minutes.size(); ++i)
        SqliteDb().saveTodayLearn(minutes.at(i) * 60, today.addDays(i - 6).toString("yyyy-MM-dd"), kUser);
    SqliteDb db;
    db.insertCourseInfo({ "800102", "540" });
    db.insertCourseInfo({ "800104", "288" });
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    ContextTask::addLearnSeconds(40 * 60);

    LearnDownWidget page;
    page.setWindowFlags(Qt::FramelessWindowHint);
    page.setGeometry(60, 60, 1100, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(LearningSession::settle());
    auto* list = page.findChild<QListWidget*>("listWidget");
    QTRY_COMPARE(list->count(), 3);
    QTest::qWait(200);  // let the window system show the last paint

    const QImage todayView = onScreen(&page);
    QVERIFY(todayView.save(saved("learning_today.png")));
    // The body, the blue week figures, and the rows' buttons in their three colours.
    QVERIFY(holdsColour(todayView, QRect(5, 5, 20, 20), QColor(38, 43, 48)));
    QVERIFY(holdsColour(todayView, areaOf(page.findChild<QLabel*>("label_hour"), &page), QColor(45, 183, 255), 40));
    QCOMPARE(page.findChild<QLabel*>("label_hour")->text(), QStringLiteral("05"));
    QCOMPARE(page.findChild<QLabel*>("label_Min")->text(), QStringLiteral("35"));
    for (int i = 0; i < list->count(); ++i) {
        auto* row = qobject_cast<ListItemWidget*>(list->itemWidget(list->item(i)));
        const QColor button[] = { QColor(251, 127, 45), QColor(61, 189, 255), QColor(239, 239, 239) };
        QVERIFY(holdsColour(todayView, areaOf(row->findChild<QWidget*>("pushButton"), &page), button[row->state()]));
    }

    // The chart, opened from the strip.
    MouseDriver mouse(&page);
    auto* strip = page.findChild<QWidget*>("widget_learnTime");
    mouse.click(strip->mapToGlobal(strip->rect().center()));
    QVERIFY(page.isTimeChartShown());
    QTest::qWait(200);
    const QImage chartView = onScreen(&page);
    QVERIFY(chartView.save(saved("learning_chart.png")));
    auto* chart = page.findChild<MyCountChart*>();
    QVERIFY(holdsColour(chartView, areaOf(chart, &page), QColor(45, 183, 255), 20));
    QStringList shown;
    for (QLabel* label : chart->findChildren<QLabel*>())
        shown << label->text();
    QVERIFY(shown.contains(QStringLiteral("今天")));
    QVERIFY(shown.contains(today.addDays(-1).toString(QStringLiteral("MM.dd"))));
    QVERIFY(shown.contains(QStringLiteral("80分")));
    QVERIFY(shown.contains(QStringLiteral("40分")));
    StoreClock::setNowForTesting(QDateTime());
}

void TestLearningScreenshot::tilesOnScreen()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setStyleSheet(QStringLiteral("background-color:rgb(38, 43, 48);"));
    auto* row = new QHBoxLayout(&window);
    row->setSpacing(10);
    row->setContentsMargins(20, 20, 20, 20);
    const QStringList titles { "有理数的加法", "单项式的概念", "多项式的项与次数，以及整式的加减运算复习",
                               "整式复习" };
    const QStringList infos { "", "35%", "62%", "" };
    QList<DownLoadListWidget*> tiles;
    for (int state = 0; state < 4; ++state) {
        auto* tile = new DownLoadListWidget(&window);
        tile->setId(QString::number(900201 + state));
        tile->setTitle(titles.at(state));
        tile->setState(state);
        tile->setInfo(infos.at(state));
        row->addWidget(tile);
        tiles << tile;
    }
    window.move(80, 820);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    const QImage image = onScreen(&window);
    QVERIFY(image.save(saved("learning_tiles.png")));
    // The card picture under every tile, dimmed by the tile's shade.
    for (DownLoadListWidget* tile : tiles)
        QVERIFY(holdsColour(image, areaOf(tile, &window).adjusted(12, 12, -12, -60), QColor(38, 100, 160), 25));
}

QTEST_MAIN(TestLearningScreenshot)
#include "tst_learningscreenshot.moc"
