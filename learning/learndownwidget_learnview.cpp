// The learning view of the learning page: today's must-learn lessons grouped by progress, the
// learning-time strip with the week's total, and the seven-day chart opened from the strip.
#include "learning/learndownwidget.h"

#include "core/context/contexttask.h"
#include "learning/listitemwidget.h"
#include "learning/mycountchart.h"
#include "shell/framekit/messagedialog.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {

// Today's list as the lesson window knows it.
constexpr int kTodayList = 0;

// The learned share in whole percent, worked out in single precision; 0 when nothing is learned.
int learnedPercent(qint64 learned, qint64 length)
{
    if (learned == 0 || length == 0)
        return 0;
    return int(float(learned) / float(length) * 100.0f);
}

// Row state and ring value of a share.
int rowStateOf(int percent)
{
    if (percent >= 100)
        return ListItemWidget::Learned;
    return percent >= 1 ? ListItemWidget::InProgress : ListItemWidget::NotStarted;
}

int ringOf(int percent)
{
    return percent >= 100 ? 100 : qMax(percent, 0);
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("00%1").arg(n).right(2);
}

} // namespace

bool LearnDownWidget::isTimeChartShown() const
{
    return !m_widgetLearnTtimeView->isHidden();
}

void LearnDownWidget::slotShowWidget()
{
    m_widgetBottom->show();
    m_widgetDownRecord->hide();
    m_cachePageShown = false;
    if (!m_learnLoaded) {
        m_learnLoaded = true;
        ContextTask::loadTodayLearnList(true);
        ContextTask::loadSevenDayLearn(true);
    }
}

void LearnDownWidget::requestLearnData()
{
    ContextTask::loadTodayLearnList(true);
    ContextTask::loadTodayTime();
    ContextTask::loadSevenDayLearn(true);
}

void LearnDownWidget::on_pushButton_return_learn_clicked()
{
    slotShowWidget();
    closeChart();
    emit sigShowTitle();
}

void LearnDownWidget::openChart()
{
    emit sigHideTitle();
    m_widgetLearnTtimeView->show();
    m_widgetLearnTtimeList->show();
    m_labelReturn->hide();
    m_widgetList->hide();
    m_widgetLearnTime->setCursor(Qt::ArrowCursor);
}

void LearnDownWidget::closeChart()
{
    m_widgetLearnTtimeView->hide();
    m_widgetLearnTtimeList->hide();
    m_labelReturn->show();
    m_widgetList->show();
    m_widgetLearnTime->setCursor(Qt::PointingHandCursor);
}

bool LearnDownWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widgetLearnTime && event->type() == QEvent::MouseButtonRelease)
        openChart();  // the event still goes on to the strip
    return QWidget::eventFilter(watched, event);
}

ListItemWidget* LearnDownWidget::newRow(const QString& id, int index, int state, int percent)
{
    // No parent until the list places it: a row the list does not show must not exist at all.
    auto* row = new ListItemWidget();
    row->setIndex(index);
    connect(row, &ListItemWidget::sigItemClicked, this, &LearnDownWidget::slotListItemClicked);
    connect(row, &ListItemWidget::sigDeletePushButtonClicked, this, &LearnDownWidget::slotListItemDeleteClicked);
    row->setCourseId(id);
    row->setTitle(ContextTask::getRecordChapterName(id));
    row->setContent(ContextTask::getCourseName(id));
    row->setTime(QString::number(ContextTask::getCourseSeconds(id, kTodayList)));
    row->setState(state);
    row->setProgress(ringOf(percent));
    return row;
}

void LearnDownWidget::slotTodayLearnReply(bool ok, QStringList ids)
{
    m_listWidget->clear();
    if (!ok || ids.isEmpty()) {
        m_listWidget->hide();
        m_widgetCourseWidget->hide();
        m_labelNoTodaylearn->show();
        return;
    }
    m_labelNoTodaylearn->hide();
    m_widgetCourseWidget->show();
    m_listWidget->show();
    m_todayIds = ids;

    // Not started, then in progress, then learned; each group in reply order. Every row keeps its
    // reply position as its index, so a click names the right entry of the list.
    struct Row
    {
        QString id;
        int index;
        int percent;
    };
    QList<Row> groups[3];
    for (int i = 0; i < ids.size(); ++i) {
        const QString& id = ids.at(i);
        const qint64 length = ContextTask::getCourseSeconds(id, kTodayList);
        if (length == 0)
            continue;  // a lesson without a length gets no row
        const int percent = learnedPercent(ContextTask::getSavedLearnedSeconds(id), length);
        groups[rowStateOf(percent)].append({ id, i, percent });
    }
    for (const QList<Row>& group : groups) {
        for (const Row& r : group) {
            auto* item = new QListWidgetItem(m_listWidget);
            item->setFlags(Qt::ItemIsEnabled);
            item->setSizeHint(QSize(0, 100));
            m_listWidget->setItemWidget(item, newRow(r.id, r.index, rowStateOf(r.percent), r.percent));
        }
    }
}

void LearnDownWidget::slotSevenDayLearnTime(bool ok, QList<QMap<QString, QString>> days)
{
    if (!ok || days.isEmpty())
        return;
    m_chart->clearData();
    m_chart->setData(days);
    m_chart->update();
    // The service's today is behind what this computer has counted: today's seconds go into the
    // last day, and the strip adds up the week that has just arrived (answered at once).
    ContextTask::loadTodayTime();
}

void LearnDownWidget::slotTodayTime(bool ok, QString seconds)
{
    if (ok) {
        m_chart->setTimeLength(MyCountChart::kDays - 1, seconds);
        m_chart->update();
    }
    qint64 total = 0;
    for (const QMap<QString, QString>& day : m_chart->data())
        total += MyCountChart::daySeconds(day);
    m_labelHour->setText(twoDigits(total / 3600));
    m_labelMin->setText(twoDigits((total / 60) % 60));
}

void LearnDownWidget::refreshLearnView()
{
    bool changed = false;
    for (int i = 0; i < m_listWidget->count(); ++i) {
        auto* row = qobject_cast<ListItemWidget*>(m_listWidget->itemWidget(m_listWidget->item(i)));
        if (!row || row->state() == ListItemWidget::Learned)
            continue;
        const QString id = row->courseId();
        const qint64 length = ContextTask::getRecordCourseSeconds(id);
        if (length == 0)
            continue;
        const int percent = learnedPercent(ContextTask::getLearnedSeconds(id), length);
        const int state = rowStateOf(percent);
        if (state != row->state())
            changed = true;
        row->setState(state);
        row->setProgress(ringOf(percent));
    }
    if (changed)
        ContextTask::loadTodayLearnList(true);
    ContextTask::loadTodayTime();
}

void LearnDownWidget::slotListItemClicked(int index)
{
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
    emit sigListItemClicked(index, m_todayIds, kTodayList);
}

void LearnDownWidget::slotListItemDeleteClicked(QString id)
{
    auto* dialog = new MessageDialog(this);
    dialog->setWindowTitle(QStringLiteral("删除任务"));
    dialog->setTitle(QStringLiteral("删除任务"));
    dialog->setMainInfo(QStringLiteral("您确认要删除该课程吗？"));
    if (dialog->exec() == 1)
        ContextTask::deleteTodayLearnCourse({ id });
}

void LearnDownWidget::slotDeleteTodayLearnCourseReply(bool ok, QString)
{
    if (ok)
        ContextTask::loadTodayLearnList(true);
}
