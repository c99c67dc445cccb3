// The learning page: its frame (form, timers, flush thread, connections) and its life as a page.
// The learning view is in learndownwidget_learnview.cpp, the offline cache queue in
// learndownwidget_cachequeue.cpp.
#include "learning/learndownwidget.h"

#include "core/context/contexttask.h"
#include "learning/download/downloadmanager.h"
#include "learning/learningresources.h"
#include "learning/learningstyles.h"
#include "learning/mycountchart.h"
#include "shell/framekit/painterwidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpacerItem>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The size is in points, so the text scales with the screen's resolution while the fixed heights
// of the form do not. Qt picks a substitute when the family is not installed.
QFont pageFont(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// The parent owns the label, but the caller still has to put it into a layout; until then it sits
// at the parent's top left corner.
QLabel* pageLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QString& style)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setStyleSheet(style);
    return label;
}

// The transparent background lets the colour of the widget behind the label show through.
const QString kWhite = QStringLiteral("color:white;background-color:transparent;");
const QString kFigure = QStringLiteral("color:rgb(45, 183, 255);background-color:transparent;");

} // namespace

LearnDownWidget::LearnDownWidget(QWidget* parent)
    : QWidget(parent)
{
    // Has to come before buildForm, which already loads a picture from the resources; a pixmap
    // loaded too early would stay empty.
    LearningResources::ensureLoaded();
    buildForm();
    setMinimumSize(800, 600);

    m_chart = new MyCountChart();
    // The chart is created without a parent; adding it to the layout makes m_widgetChartView its
    // owner, so the destructor does not delete it.
    m_widgetChartView->layout()->addWidget(m_chart);
    closeChart();
    // A plain QWidget has no clicked signal, so events on the strip reach the page through
    // eventFilter.
    m_widgetLearnTime->installEventFilter(this);

    // Has no parent and is therefore deleted by hand in the destructor. It is not started here but
    // when the page is shown.
    m_refreshTimer = new QTimer();
    m_refreshTimer->setInterval(kRefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &LearnDownWidget::slotUpdateUi);

    connectContext();
    connectDownloadManager();
    createSqlThread();
}

LearnDownWidget::~LearnDownWidget()
{
    m_refreshTimer->stop();
    delete m_refreshTimer;
    // The flush thread must have ended before its timer and the page's members go: its slot runs
    // on this object, and a timer must not be deleted from outside while its thread is using it.
    stopFlushThread();
    delete m_flushTimer;  // stopped when its thread finished
    delete m_flushThread;
}

// Builds the form from the outside in. m_widgetBottom has to exist before the build functions for
// the learning view run, since they use it as parent.
void LearnDownWidget::buildForm()
{
    setObjectName(QStringLiteral("LearnDownWidget"));
    setWindowTitle(QStringLiteral("Form"));
    // A subclass of QWidget does not paint a background from a style sheet without this attribute.
    // The id selector below limits the colour to the page itself, so child widgets do not take it
    // over.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#LearnDownWidget{background-color:rgb(38, 43, 48);}"));

    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    m_widgetBottom = new QWidget(this);
    m_widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    page->addWidget(m_widgetBottom);
    // The two views are siblings in one layout, so a hidden view gives its room to the other.
    page->addWidget(buildCacheView());

    auto* learnView = new QVBoxLayout(m_widgetBottom);
    learnView->setSpacing(10);
    learnView->setContentsMargins(30, 20, 30, 10);
    learnView->addWidget(buildLearnTimeView());
    learnView->addWidget(buildLearnTimeStrip());
    m_widgetLearnTtimeList = new QWidget(m_widgetBottom);
    m_widgetLearnTtimeList->setObjectName(QStringLiteral("widget_learnTtimeList"));
    // Takes up spare height while it is visible, as its vertical policy is Expanding.
    m_widgetLearnTtimeList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    learnView->addWidget(m_widgetLearnTtimeList);
    learnView->addWidget(buildCourseList());
}

QWidget* LearnDownWidget::buildLearnTimeView()
{
    m_widgetLearnTtimeView = new QWidget(m_widgetBottom);
    m_widgetLearnTtimeView->setObjectName(QStringLiteral("widget_learnTtimeView"));
    // The height leaves room for the header row of 32 and the chart area of 220 below it.
    m_widgetLearnTtimeView->setFixedHeight(280);
    auto* layout = new QVBoxLayout(m_widgetLearnTtimeView);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_pushButtonReturnLearn = new QPushButton(m_widgetLearnTtimeView);
    m_pushButtonReturnLearn->setObjectName(QStringLiteral("pushButton_return_learn"));
    m_pushButtonReturnLearn->setToolTip(QStringLiteral("返回"));
    // Must equal one frame of the picture strip, which is 40 x 32.
    m_pushButtonReturnLearn->setFixedSize(40, 32);
    m_pushButtonReturnLearn->setCursor(Qt::PointingHandCursor);
    m_pushButtonReturnLearn->setStyleSheet(LearningStyles::stripButton(QStringLiteral(":/new/icon/image/cacheback.png")));
    header->addWidget(m_pushButtonReturnLearn);
    m_labelSevenDay = pageLabel(m_widgetLearnTtimeView, "label_sevenDay", QStringLiteral("最近七天学习时长"),
                                pageFont(10), kWhite);
    m_labelSevenDay->setFixedHeight(30);
    header->addWidget(m_labelSevenDay);
    // The spacer takes the remaining width and so keeps the button and the title at the left.
    header->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(header);

    m_widgetChartView = new QWidget(m_widgetLearnTtimeView);
    m_widgetChartView->setObjectName(QStringLiteral("widget_chartView"));
    m_widgetChartView->setFixedHeight(220);
    auto* chartLayout = new QVBoxLayout(m_widgetChartView);
    chartLayout->setObjectName(QStringLiteral("verticalLayout_chartview"));
    chartLayout->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(m_widgetChartView);
    // Connected by hand. The slot's name also fits the pattern of QMetaObject::connectSlotsByName,
    // so calling that as well would run the slot twice per click.
    connect(m_pushButtonReturnLearn, &QPushButton::clicked, this, &LearnDownWidget::on_pushButton_return_learn_clicked);
    return m_widgetLearnTtimeView;
}

QWidget* LearnDownWidget::buildLearnTimeStrip()
{
    m_widgetLearnTime = new QWidget(m_widgetBottom);
    m_widgetLearnTime->setObjectName(QStringLiteral("widget_learnTime"));
    m_widgetLearnTime->setFixedHeight(50);
    m_widgetLearnTime->setAttribute(Qt::WA_StyledBackground);
    m_widgetLearnTime->setStyleSheet(
        QStringLiteral("#widget_learnTime{background-color:rgb(49, 55, 61);border-radius:6px;}"));
    auto* strip = new QHBoxLayout(m_widgetLearnTime);
    strip->setSpacing(6);
    strip->setContentsMargins(20, 0, 20, 0);
    m_labelTotalText = pageLabel(m_widgetLearnTime, "label_totalText", QStringLiteral("学习总时长"), pageFont(12), kWhite);
    m_labelHour = pageLabel(m_widgetLearnTime, "label_hour", QStringLiteral("02"), pageFont(18, true), kFigure);
    m_labelHourText = pageLabel(m_widgetLearnTime, "label_HourText", QStringLiteral("小时"), pageFont(12), kWhite);
    m_labelMin = pageLabel(m_widgetLearnTime, "label_Min", QStringLiteral("26"), pageFont(18, true), kFigure);
    m_labelMinText = pageLabel(m_widgetLearnTime, "label_MinText", QStringLiteral("分钟 "), pageFont(12), kWhite);
    m_labelReturn = pageLabel(m_widgetLearnTime, "label_return", QStringLiteral(">"), pageFont(14, true),
                              QStringLiteral("color:rgb(160, 166, 172);background-color:transparent;"));
    strip->addWidget(m_labelTotalText);
    strip->addSpacing(14);
    // The order in the braces is the order on the strip: hours, their unit, minutes, their unit.
    for (QLabel* label : { m_labelHour, m_labelHourText, m_labelMin, m_labelMinText })
        strip->addWidget(label);
    // Pushes the arrow to the right end of the strip.
    strip->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    strip->addWidget(m_labelReturn);
    return m_widgetLearnTime;
}

// Puts the empty-list picture and the course list into one layout, one above the other; hiding one
// of them leaves the space to the other.
QWidget* LearnDownWidget::buildCourseList()
{
    m_widgetList = new QWidget(m_widgetBottom);
    m_widgetList->setObjectName(QStringLiteral("widget_list"));
    auto* layout = new QVBoxLayout(m_widgetList);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_labelNoTodaylearn = new QLabel(m_widgetList);
    m_labelNoTodaylearn->setObjectName(QStringLiteral("label_noTodaylearn"));
    m_labelNoTodaylearn->setPixmap(QPixmap(QStringLiteral(":/new/icon/image/todaylearn_null.png")));
    m_labelNoTodaylearn->setAlignment(Qt::AlignCenter);
    // Leaves room for the picture, which is 210 high, to sit centred with little cut off at the
    // smallest size.
    m_labelNoTodaylearn->setMinimumHeight(200);
    layout->addWidget(m_labelNoTodaylearn);

    m_widgetCourseWidget = new QWidget(m_widgetList);
    m_widgetCourseWidget->setObjectName(QStringLiteral("widget_CourseWidget"));
    m_widgetCourseWidget->setMinimumHeight(120);
    auto* courses = new QVBoxLayout(m_widgetCourseWidget);
    courses->setSpacing(0);
    courses->setContentsMargins(0, 0, 0, 0);
    m_widgetCourseTitle = new PainterWidget(m_widgetCourseWidget);
    m_widgetCourseTitle->setObjectName(QStringLiteral("widget_courseTitle"));
    m_widgetCourseTitle->setFixedHeight(50);
    m_widgetCourseTitle->setDrawTop(false);
    m_widgetCourseTitle->setDrawBottom(true);
    m_widgetCourseTitle->setFullWidth(true);
    m_widgetCourseTitle->setColor(120, 120, 120, 255);
    courses->addWidget(m_widgetCourseTitle);

    m_listWidget = new QListWidget(m_widgetCourseWidget);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setFrameShape(QFrame::NoFrame);
    // Without selection and focus the list paints no highlight around the row widgets.
    m_listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_listWidget->setFocusPolicy(Qt::NoFocus);
    // Scrolling by item would jump a full row at a time.
    m_listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setStyleSheet(LearningStyles::darkList());
    courses->addWidget(m_listWidget);
    layout->addWidget(m_widgetCourseWidget);
    return m_widgetList;
}

// The context is a single shared object. Passing the page as receiver ends these connections by
// itself when the page is destroyed.
void LearnDownWidget::connectContext()
{
    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigTodayLearnInfo, this, &LearnDownWidget::slotTodayLearnReply);
    connect(context, &ContextTask::sigSevenDayLearnTime, this, &LearnDownWidget::slotSevenDayLearnTime);
    connect(context, &ContextTask::sigTodayTime, this, &LearnDownWidget::slotTodayTime);
    connect(context, &ContextTask::sigGetCourseDownUrl, this, &LearnDownWidget::slotGetCourseCachePath);
    connect(context, &ContextTask::sigDealCacheDownFinished, this, &LearnDownWidget::slotCacheDownFinished);
    connect(context, &ContextTask::sigDeleteTodayLearnCourseReply, this,
            &LearnDownWidget::slotDeleteTodayLearnCourseReply);
}

void LearnDownWidget::connectDownloadManager()
{
    // Needs no lock, as the waiting list is not among the data the flush thread reads; m_activeIds
    // is.
    m_waitingIds.clear();
    {
        // The inner block releases the lock before the manager is called, so it is not held while
        // unknown slots or the pool's setup run.
        QMutexLocker lock(&m_activeLock);
        m_activeIds.clear();
    }
    DownLoadManager* manager = DownLoadManager::instance();
    manager->initPool();
    // These connections keep the default type on purpose: a signal emitted in a worker thread is
    // then queued to the page's thread, which the unlocked places and runs depend on. A direct
    // connection would change them from the wrong thread.
    connect(manager, &DownLoadManager::sigFinished, this, &LearnDownWidget::slotDownloadFinished);
    connect(manager, &DownLoadManager::sigdownloadProgress, this, &LearnDownWidget::slotProgressUpdate);
    connect(manager, &DownLoadManager::sigStarted, this, &LearnDownWidget::slotStarted);
    connect(manager, &DownLoadManager::sigPaused, this, &LearnDownWidget::slotStoped);
    connect(manager, &DownLoadManager::sigError, this, &LearnDownWidget::slotError);
}

void LearnDownWidget::createSqlThread()
{
    m_flushThread = new QThread(this);
    // Created without a parent, because moveToThread refuses an object that has one.
    m_flushTimer = new QTimer();
    m_flushTimer->moveToThread(m_flushThread);
    m_flushTimer->setInterval(kFlushMs);
    // A timer can be started only in the thread it lives in. The started signal is emitted in the
    // new thread, where the timer now belongs, so the start happens there.
    connect(m_flushThread, &QThread::started, m_flushTimer, QOverload<>::of(&QTimer::start));
    // Stopped in its own thread as the thread ends, so that it starts again with the thread.
    connect(m_flushThread, &QThread::finished, m_flushTimer, &QTimer::stop, Qt::DirectConnection);
    // The page lives in the GUI thread, so a default connection would queue the slot there. Direct
    // makes it run in the flush thread, where it must not touch widgets or data that has no lock.
    connect(m_flushTimer, &QTimer::timeout, this, &LearnDownWidget::slotUpdateSqltimeout, Qt::DirectConnection);
}

void LearnDownWidget::startFlushThread()
{
    // A thread that has ended can be started again; its started signal then sets the timer going
    // once more.
    if (!m_flushThread->isRunning())
        m_flushThread->start(QThread::InheritPriority);
}

void LearnDownWidget::stopFlushThread()
{
    if (!m_flushThread)
        return;
    // The event loop ends after the slot in progress has returned, and wait blocks until then. The
    // caller must therefore not hold m_activeLock, which that slot may need, nor call this from
    // the flush thread, which would wait for itself. For a thread that was never started, wait
    // returns at once.
    m_flushThread->exit(0);
    m_flushThread->wait();
}

// --- the page's life ---

void LearnDownWidget::showEvent(QShowEvent* event)
{
    // Loads the current view right away; the timer would bring its first refresh only after 5
    // seconds.
    slotButtonUpdateClicked();
    // Starting an active timer would begin its interval anew and put off the next refresh.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
    QWidget::showEvent(event);
}

void LearnDownWidget::hideEvent(QHideEvent* event)
{
    // Stops just the refreshing of the view. The flush thread is left alone, so hiding the page
    // does not end the saving for downloads.
    if (m_refreshTimer->isActive())
        m_refreshTimer->stop();
    QWidget::hideEvent(event);
}

void LearnDownWidget::closeEvent(QCloseEvent* event)
{
    slotButtonCloseClicked();
    QWidget::closeEvent(event);
}

void LearnDownWidget::resizeEvent(QResizeEvent* event)
{
    // The tiles have to be built again for the new size, while the learning view follows through
    // its layouts. The flag is false at first, so a resize during construction does nothing here.
    if (m_cachePageShown)
        refreshCacheView();
    QWidget::resizeEvent(event);
}

// The full update: builds the tiles afresh or asks for the learning data again. The timer's
// slotUpdateUi is the lighter counterpart. On a page open for 12 seconds this runs once, at the
// start, and slotUpdateUi after 5 and 10 seconds.
void LearnDownWidget::slotButtonUpdateClicked()
{
    if (m_cachePageShown)
        refreshCacheView();
    else
        requestLearnData();
}

void LearnDownWidget::slotUpdateUi()
{
    // Goes by the view now shown, so switching views needs no change to the timer.
    if (m_cachePageShown)
        refreshCacheTiles();
    else
        refreshLearnView();
}

void LearnDownWidget::slotStartPlaying()
{
    // Unlike showEvent this does not look whether the timer is active: a running one starts its 5
    // seconds over.
    m_refreshTimer->start();
}

void LearnDownWidget::slotLogOutWidget()
{
    // Logging out takes the same path as closing the page, so a change to the close slot affects
    // both.
    slotButtonCloseClicked();
}
