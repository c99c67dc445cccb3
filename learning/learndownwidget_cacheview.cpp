// The offline cache view of the learning page: one tile per cached lesson, built from the
// context's cache records; start all, pause all, clear all and delete one (each deletion after a
// question), and a finished lesson handed to the lesson window with the whole cache list.
#include "learning/learndownwidget.h"

#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "learning/downloadlistwidget.h"
#include "learning/learningstyles.h"
#include "learning/lessonwindowlink.h"
#include "shell/framekit/messagedialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString kDeleteTitle = QStringLiteral("删除任务");
// Asked when clear all runs while the lesson window plays from the cache, and when the one lesson
// left in the play list is deleted while it plays.
const QString kClearWhilePlaying = QStringLiteral("缓存课程正在播放，您确认要清除所有缓存课程吗？");
const QSize kTileSize(200, 180);

// The number an info text shows without its "%" signs; 0 when it is none.
int percentOf(const QString& info)
{
    // The signs are removed from a copy, so the tile's text stays as it is. "37%" gives 37; an
    // empty text or a message in words fails to parse and gives 0.
    return QString(info).remove(QLatin1Char('%')).toInt();
}

// Common look of the three bulk buttons. The parent owns the button, and the ":disabled" rule in
// the style is what shows when updateCacheButtons switches it off.
QPushButton* bulkButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(102, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:transparent;border-radius:6px;border:1px solid #2DB7FF;}"
        "QPushButton:hover{background-color:rgb(45, 183, 255);}"
        "QPushButton:pressed{background-color:rgb(61, 180, 241);}"
        "QPushButton:disabled{color:rgb(110, 116, 122);border-color:rgb(80, 86, 92);}"));
    return button;
}

QPushButton* titleButton(QWidget* parent, const char* name, const QString& tip, const QString& picture)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setFixedSize(40, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(LearningStyles::stripButton(picture));
    return button;
}

} // namespace

// Builds the view once and leaves it hidden until showCachePage. It must run before the other
// methods here that use the list, the buttons or the empty picture, because they use these
// pointers without a null check.
QWidget* LearnDownWidget::buildCacheView()
{
    m_widgetDownRecord = new QWidget(this);
    m_widgetDownRecord->setObjectName(QStringLiteral("widget_downRecord"));
    auto* view = new QVBoxLayout(m_widgetDownRecord);
    view->setSpacing(10);
    view->setContentsMargins(20, 10, 20, 10);

    auto* title = new QHBoxLayout;
    m_pushButtonReturn = titleButton(m_widgetDownRecord, "pushButton_return", QStringLiteral("返回"),
                                     QStringLiteral(":/new/icon/image/cacheback.png"));
    m_pushButtonClose = titleButton(m_widgetDownRecord, "pushButton_close", QStringLiteral("关闭"),
                                    QStringLiteral(":/new/icon/image/cacheclose.png"));
    title->addWidget(m_pushButtonReturn);
    title->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    title->addWidget(m_pushButtonClose);
    view->addLayout(title);

    auto* bulk = new QHBoxLayout;
    bulk->setSpacing(20);
    bulk->setContentsMargins(10, 0, 0, 0);
    m_pushButtonAllStart = bulkButton(m_widgetDownRecord, "pushButton_allStart", QStringLiteral("全部开始"));
    m_pushButtonAllPause = bulkButton(m_widgetDownRecord, "pushButton_allPause", QStringLiteral("全部暂停"));
    m_pushButtonAllClear = bulkButton(m_widgetDownRecord, "pushButton_allClear", QStringLiteral("全部清除"));
    for (QPushButton* button : { m_pushButtonAllStart, m_pushButtonAllPause, m_pushButtonAllClear })
        bulk->addWidget(button);
    bulk->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    view->addLayout(bulk);

    // The empty picture and the list share the layout; updateCacheButtons shows one and hides the
    // other, so the list takes the whole area when there are tiles.
    m_widgetNoCahceInfo = new QWidget(m_widgetDownRecord);
    m_widgetNoCahceInfo->setObjectName(QStringLiteral("widget_noCahceInfo"));
    auto* empty = new QVBoxLayout(m_widgetNoCahceInfo);
    m_labelNocacheIcon = new QLabel(m_widgetNoCahceInfo);
    m_labelNocacheIcon->setObjectName(QStringLiteral("label_nocacheIcon"));
    m_labelNocacheIcon->setPixmap(QPixmap(QStringLiteral(":/new/icon/image/cache_null.png")));
    m_labelNocacheIcon->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_labelNocacheIcon);
    view->addWidget(m_widgetNoCahceInfo);

    m_listWidgetDownLoad = new QListWidget(m_widgetDownRecord);
    m_listWidgetDownLoad->setObjectName(QStringLiteral("listWidget_downLoad"));
    m_listWidgetDownLoad->setFrameShape(QFrame::NoFrame);
    m_listWidgetDownLoad->setViewMode(QListView::IconMode);
    // Icon mode would otherwise let the user drag items about. Static movement keeps the tiles in
    // the order of m_tiles.
    m_listWidgetDownLoad->setMovement(QListView::Static);
    m_listWidgetDownLoad->setResizeMode(QListView::Fixed);
    m_listWidgetDownLoad->setSpacing(10);
    m_listWidgetDownLoad->setIconSize(QSize(150, 150));
    m_listWidgetDownLoad->setSelectionMode(QAbstractItemView::NoSelection);
    m_listWidgetDownLoad->setFocusPolicy(Qt::NoFocus);
    m_listWidgetDownLoad->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidgetDownLoad->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listWidgetDownLoad->setStyleSheet(LearningStyles::darkList());
    view->addWidget(m_listWidgetDownLoad, 1);

    connect(m_pushButtonReturn, &QPushButton::clicked, this, &LearnDownWidget::on_pushButton_return_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &LearnDownWidget::on_pushButton_close_clicked);
    connect(m_pushButtonAllStart, &QPushButton::clicked, this, &LearnDownWidget::on_pushButton_allStart_clicked);
    connect(m_pushButtonAllPause, &QPushButton::clicked, this, &LearnDownWidget::on_pushButton_allPause_clicked);
    connect(m_pushButtonAllClear, &QPushButton::clicked, this, &LearnDownWidget::on_pushButton_allClear_clicked);
    m_widgetDownRecord->hide();
    return m_widgetDownRecord;
}

// Keeps the pointer without taking ownership. Null is allowed: lessonWindowPlaysCache then answers
// false, and the stop calls are made only after a check.
void LearnDownWidget::setPlayerWidget(LessonWindowLink* lessonWindow)
{
    m_lessonWindow = lessonWindow;
}

void LearnDownWidget::showCachePage()
{
    m_widgetBottom->hide();
    m_widgetDownRecord->show();
    m_cachePageShown = true;
    refreshCacheView();
}

// The order matters: filling the list needs the tiles made by the rebuild, and the buttons go by
// the number of items in the filled list.
void LearnDownWidget::refreshCacheView()
{
    rebuildCacheList();
    fillCacheListWidget();
    updateCacheButtons();
}

// Makes one tile per cache record and the play list in the same order. The new tiles have no
// parent yet, and the list still shows the old ones, so fillCacheListWidget has to follow to take
// over the new and dispose of the old.
void LearnDownWidget::rebuildCacheList()
{
    // The old tiles go with the list's items when it is filled next.
    m_cachePlayIds.clear();
    m_tiles.clear();
    for (const QStringList& row : ContextTask::getCacheList()) {
        auto* tile = new DownLoadListWidget();
        connect(tile, &DownLoadListWidget::signalItemDeleteClicked, this, &LearnDownWidget::slotDownItemDeleteClicked);
        connect(tile, &DownLoadListWidget::signalDownStatebuttonClicked, this,
                &LearnDownWidget::slotDownStatebuttonClicked);
        // Of each record row, field 0 is the id, 2 the title, 3 the stored state and 4 the info
        // text. The stored state is translated by tileStateOf before the tile gets it.
        const QString id = row.value(0);
        m_cachePlayIds.append(id);
        tile->setId(id);
        tile->setTitle(row.value(2));
        const int state = DownLoadListWidget::tileStateOf(row.value(3).toInt());
        tile->setState(state);
        if (state != DownLoadListWidget::Finished)
            tile->setInfo(row.value(4));
        m_tiles.append(tile);
    }
}

void LearnDownWidget::fillCacheListWidget()
{
    // Clearing also disposes of the tile widgets set on the items, so m_tiles may hold only new
    // tiles by now. Calling this twice without a rebuild between would put tiles already given up
    // back into the list.
    m_listWidgetDownLoad->clear();
    for (DownLoadListWidget* tile : qAsConst(m_tiles)) {
        auto* item = new QListWidgetItem(m_listWidgetDownLoad);
        item->setFlags(Qt::ItemIsEnabled);
        // The item takes its room from this hint, not from the widget placed on it; without it the
        // tiles would not get their full size.
        item->setSizeHint(kTileSize);
        m_listWidgetDownLoad->setItemWidget(item, tile);
    }
    m_listWidgetDownLoad->setSizeIncrement(kTileSize);
}

// Counts the items of the list, not m_tiles, so it has to be called after the list was filled or a
// tile was taken out.
void LearnDownWidget::updateCacheButtons()
{
    const bool empty = m_listWidgetDownLoad->count() == 0;
    m_widgetNoCahceInfo->setVisible(empty);
    m_listWidgetDownLoad->setVisible(!empty);
    for (QPushButton* button : { m_pushButtonAllStart, m_pushButtonAllPause, m_pushButtonAllClear })
        button->setEnabled(!empty);
}

// Carries the byte counts kept by slotStarted and slotProgressUpdate over to the tiles that are
// caching; tiles in other states keep their text.
void LearnDownWidget::refreshCacheTiles()
{
    for (DownLoadListWidget* tile : qAsConst(m_tiles)) {
        if (tile->getState() != DownLoadListWidget::Caching)
            continue;
        const qint64 total = ContextTask::getCacheTotalFrame(tile->getId());
        if (total <= 0)
            continue;  // no count yet: the text stays
        // Dividing in floating point first keeps the fraction, which whole numbers would cut to 0.
        // 300 of 400 gives 0.75 and so 75; 2 of 3 is cut down to 66. A tile showing words counts
        // as 0 and takes the number from 1 percent on.
        const int percent = int(float(ContextTask::getCacheFrame(tile->getId())) / float(total) * 100.0f);
        // The shown share only grows, and never reads 100 before the lesson is wrapped.
        if (percent != 100 && percentOf(tile->getInfo()) < percent)
            tile->setInfo(QStringLiteral("%1%").arg(percent));
    }
}

// --- the lesson window ---

bool LearnDownWidget::lessonWindowPlaysCache() const
{
    // The null check must come first. A lesson window that is paused, or that plays a list other
    // than the cache, does not count.
    return m_lessonWindow && m_lessonWindow->isCacheList()
        && m_lessonWindow->playerState() == LessonWindowLink::kPlaying;
}

// Reached from slotDownStatebuttonClicked for any action but start and pause. The signal carries a
// position and the whole play list: with ids 11, 12 and 13, a click on 12 sends 1. It is sent
// again even when the lesson is already the current one.
void LearnDownWidget::playFromCache(const QString& id)
{
    if (id != m_currentCacheId) {
        if (!m_cachePlayIds.contains(id))
            m_cachePlayIds.append(id);
        m_currentCacheId = id;
    }
    emit sigDownPlayClicked(m_cachePlayIds.indexOf(id), m_cachePlayIds);
}

// --- bulk buttons ---

void LearnDownWidget::on_pushButton_allStart_clicked()
{
    // Partly downloaded lessons first, each group in tile order.
    QStringList started;
    QStringList begun;
    // Starting a lesson can take a download place at once, so the order is settled before the
    // first start. With tiles A at 0%, B at 30%, C at 0% and D at 10%, B and D are started first,
    // then A and C.
    for (DownLoadListWidget* tile : qAsConst(m_tiles)) {
        if (tile->getState() != DownLoadListWidget::Paused)
            continue;
        started << tile->getId();
        tile->setState(DownLoadListWidget::Waiting);
        if (percentOf(tile->getInfo()) > 0)
            begun << tile->getId();
    }
    // A begun lesson was put into both lists; taking it out here keeps it from being started
    // twice.
    for (const QString& id : qAsConst(begun))
        started.removeOne(id);
    for (const QString& id : begun + started)
        slotDownStatebuttonClicked(id, DownLoadListWidget::Start);
}

// Blocks until the dialog is answered. Only a result of 1 means yes; any other way of leaving it
// deletes nothing.
bool LearnDownWidget::confirmDeletion(const QString& text)
{
    auto* dialog = new MessageDialog(this);
    dialog->setWindowTitle(kDeleteTitle);
    dialog->setTitle(kDeleteTitle);
    dialog->setMainInfo(text);
    return dialog->exec() == 1;
}

void LearnDownWidget::on_pushButton_allClear_clicked()
{
    if (m_tiles.isEmpty())
        return;
    // Read once before the question, so the text shown and the decision to stop the lesson window
    // rest on the same answer.
    const bool playing = lessonWindowPlaysCache();
    if (!confirmDeletion(playing ? kClearWhilePlaying : QStringLiteral("您确认要清除所有缓存课程吗？")))
        return;
    if (playing && m_lessonWindow)
        m_lessonWindow->stopPlaying(true);
    // Nothing that is about to go may move up into a place freed on the way.
    for (DownLoadListWidget* tile : qAsConst(m_tiles))
        m_waitingIds.removeAll(tile->getId());
    // The loop ends because removeCacheTile takes the tile out of m_tiles; a round that left it
    // there would repeat for ever. The id is copied first, since the tile it comes from goes away
    // in the same round.
    while (!m_tiles.isEmpty()) {
        const QString id = m_tiles.first()->getId();
        deleteCache(id);
        removeCacheTile(id);
    }
    updateCacheButtons();
    setFocus();
    // Whatever still waits here had no tile, such as a lesson queued from the lesson window since
    // the last rebuild; it is dropped too.
    m_waitingIds.clear();
}

// --- deleting ---

void LearnDownWidget::slotDownItemDeleteClicked(QString id, QWidget*)
{
    QString text = QStringLiteral("您确认要删除该缓存课程吗？");
    if (m_cachePlayIds.isEmpty())
        text = QStringLiteral("缓存列表为空");
    else if (m_cachePlayIds.size() == 1 && lessonWindowPlaysCache())
        text = kClearWhilePlaying;
    if (confirmDeletion(text)) {
        deleteCache(id);
        removeCacheTile(id);
        updateCacheButtons();
        setFocus();
    }
    // The check for a playing window also proves that the pointer is not null. After a "no" the
    // play list is unchanged, so a list that still has lessons stops nothing.
    if (m_cachePlayIds.isEmpty() && lessonWindowPlaysCache())
        m_lessonWindow->stopPlaying(true);
}

// Deletes without a question and leaves the tiles alone, unlike the delete button of a tile.
void LearnDownWidget::slotDeleteCacheById(QString id)
{
    deleteCache(id);
    if (m_cachePlayIds.isEmpty() && lessonWindowPlaysCache())
        m_lessonWindow->stopPlaying(true);
}

void LearnDownWidget::stopForDeletion(const QString& id)
{
    // The record's state and the queue are both asked, and either is enough. Pausing an id that
    // only waits takes it off the queue; pausing one whose file is being wrapped leaves its place
    // taken. A place freed by the pause can go to the next waiting lesson at once.
    const int state = ContextTask::getCacheState(id);
    // A copy must be told to stop before its files go: a copy that still counts its input then
    // never creates its file, and one that writes keeps its place until it has ended.
    if (state == CacheDownloading || state == CacheWaiting || m_places.contains(id) || m_waitingIds.contains(id))
        slotDownStatebuttonClicked(id, DownLoadListWidget::Pause);
}

// The stop comes first because pausing still sets the state of the record, which is removed only
// after the files. The tile is left to the caller. Later lessons move up in the play list: without
// 11, lesson 12 goes from position 1 to 0.
void LearnDownWidget::deleteCache(const QString& id)
{
    stopForDeletion(id);
    ContextTask::deleteCacheFiles(id);
    ContextTask::removeCacheRecord(id);
    m_cachePlayIds.removeOne(id);
}

void LearnDownWidget::removeCacheTile(const QString& id)
{
    for (int row = 0; row < m_listWidgetDownLoad->count(); ++row) {
        QListWidgetItem* item = m_listWidgetDownLoad->item(row);
        auto* tile = qobject_cast<DownLoadListWidget*>(m_listWidgetDownLoad->itemWidget(item));
        if (!tile || tile->getId() != id)
            continue;
        // The view disposes of the tile together with its row, so m_tiles must drop the pointer
        // too, or the loops over it would reach a dead widget.
        m_tiles.removeOne(tile);
        // takeItem hands the item over to the caller, who has to delete it. The rows below move
        // up, so the search stops here instead of going on with an outdated row number.
        delete m_listWidgetDownLoad->takeItem(row);
        return;
    }
}

// --- title row ---

void LearnDownWidget::on_pushButton_return_clicked()
{
    // Only signals go out: the view neither hides itself nor clears m_cachePageShown here.
    // slotShowWidget does both when the learning view is shown again.
    emit sigCacheBackClicked();
    emit sigShowTitle();
}

void LearnDownWidget::on_pushButton_close_clicked()
{
    emit sigCacheCloseClicked();
    emit sigShowTitle();
}
