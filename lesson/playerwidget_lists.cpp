// The lesson window's play lists: how each kind of list and the chapter tree reach the window and
// fill its side panel (rows, badges, the rows kept when nothing changed), the start page, and the
// navigation buttons (start, next, replay, close).
#include "lesson/playerwidget.h"

#include "ZebPlayer/temporarycopies.h"
#include "ZebPlayer/windows/playerwindow.h"
#include "core/context/contexttask.h"
#include "lesson/loadwidget.h"
#include "lesson/playanologyitemwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/playtutoritemwidget.h"
#include "lesson/playtutortitlewidget.h"
#include "lesson/slidingwindow.h"
#include "shell/framekit/messagedialog.h"

#include <QLabel>
#include <QListWidget>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The text doubles as a key: slotPushButtonRePlayClicked compares the button's text with this
// constant and with kAddTodayText to choose its action, so the page and the comparison have to
// share them.
const QString kStartText = QStringLiteral("开始播放");
const QString kAddTodayText = QStringLiteral("去添加今日必学");
const QString kGuidanceId = QStringLiteral("guidanceId");
const QString kTitle = QStringLiteral("title");
const QString kLessonId = QStringLiteral("id");
const int kRowHeight = 70;
const int kListWidth = 400;

enum Badge { NoBadge = 0, TrialBadge = 1, MemberLock = 2 };

// A chapter's own lessons in the order they were added (a multi-hash lists the newest first).
QStringList lessonsOf(const QMultiHash<QString, QString>& chapter)
{
    QStringList ids = chapter.values(kLessonId);
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// Plate 17 counts as paid in the flat list but not in the chapter tree. In the tree badgeOf
// therefore falls through to its end for plate 17 and gives no badge, while the same unbought
// lesson in the list gets a trial badge or a lock.
bool isPaidPlate(int plate, bool tree)
{
    switch (plate) {
    case 3:
    case 13:
    case 14:
    case 16:
        return true;
    case 17:
        return !tree;
    default:
        return false;
    }
}

} // namespace

// --- entry points ---

void PlayerWidget::slotCourseListByChapterID(bool ret, QString id, QStringList courseList)
{
    if (!ret) {
        showListFailure(id, false);
        return;
    }
    if (courseList.isEmpty())
        return;
    // indexOf gives -1 for a lesson that is not in the list. It is raised to 0, which chooses the
    // first lesson, because fillList takes -1 to mean that no row is to be chosen.
    const int index = std::max(0, int(courseList.indexOf(id)));
    slotShowWidget(index, courseList, CatalogueList);
}

void PlayerWidget::slotSynchronousTutorCourseList(bool ret, QString id, QList<QMultiHash<QString, QString>> courseList)
{
    if (!ret) {
        showListFailure(id, true);
        return;
    }
    slotShowTreeWidget(courseList, id, CatalogueList);
}

// Stops the player, empties the kind of panel that was asked for and switches to it. The notice
// comes last because it is modal: by then the panel has left its waiting state. The two sign-in
// codes get the same clean-up without the notice.
void PlayerWidget::showListFailure(const QString& code, bool tree)
{
    hideOverlay();
    playerWindow()->stop(false);
    if (tree)
        m_sidePanel->treeWidget()->clear();
    else
        m_sidePanel->listWidget()->clear();
    m_sidePanel->setListMode(!tree);
    m_sidePanel->setWaiting(false);
    m_sidePanel->setDocumentVisible(false);
    m_slidingWindow->setListWidth(kListWidth, kListWidth);
    // The sign-in has ended: the main window logs the pupil out with a notice of its own.
    if (code == QLatin1String("43001") || code == QLatin1String("43002"))
        return;
    showNotice(QStringLiteral("加载播放列表超时，请刷新后重试。"));
}

void PlayerWidget::slotDownPlayIndex(int index, QStringList list)
{
    slotShowWidget(index, list, CacheList);
}

// The notice number picks both the start page and the list kind. Numbers 1 to 4 pass index -1, so
// the rows are filled and no new lesson is chosen; another number shows no page and passes 0,
// which selects the first row. With keepList only the page changes and ids are not read.
void PlayerWidget::loadTodayList(int notice, const QStringList& ids, bool keepList)
{
    showStartPage(notice);
    if (keepList)
        return;
    switch (notice) {
    case 2:
        slotShowWidget(-1, ids, CacheList);
        break;
    case 1:
    case 3:
    case 4:
        slotShowWidget(-1, ids, TodayList);
        break;
    default:
        slotShowWidget(0, ids, TodayList);
        break;
    }
}

void PlayerWidget::showStartPage(int notice)
{
    switch (notice) {
    case 1:
        playerWindow()->showReplayWidget(kStartText, QStringLiteral("已加载今日必学列表，请点击开始播放"));
        break;
    case 2:
        playerWindow()->showReplayWidget(kStartText, QStringLiteral("已加载本地缓存列表，请点击开始播放"));
        break;
    case 3:
        playerWindow()->showReplayWidget(kStartText, QStringLiteral("已加载课程列表，请点击开始播放"));
        break;
    case 4:
        playerWindow()->showReplayWidget(kAddTodayText, QStringLiteral("无可加载课程列表，请添加今日必学"));
        break;
    default:
        break;
    }
}

// Puts the panel into its waiting state, which a fill function or showListFailure ends. The
// overlay is left out while a lesson plays or is paused, so that it is not covered. afterFilling
// enables downloading again when the new list has rows.
void PlayerWidget::beginListLoading()
{
    m_sidePanel->setListMode(true);
    m_sidePanel->setWaiting(true);
    const int state = playerWindow()->state();
    if (state != PlayerThread::Playing && state != PlayerThread::Paused)
        showOverlay();
    playerWindow()->hideReplayWidget();
    playerWindow()->setDownloadEnabled(false);
}

void PlayerWidget::stopPlaying(bool clearList)
{
    playerWindow()->stop(false);
    // The cache view stops the lesson because its cached files go: so does the plain copy that
    // plays (libvlc never removes it; the own engine would once its stop is through).
    if (m_playingCachedCopy)
        TemporaryCopies::removeIfRegistered(m_currentUrl);
    if (clearList) {
        m_sidePanel->listWidget()->clear();
        m_courseIds.clear();
    } else {
        playerWindow()->showReplayPage();
    }
}

// --- the window's steps around a filling ---

void PlayerWidget::switchCatalogue(int type)
{
    const bool catalogue = type == CatalogueList;
    // A list of another kind than the one shown stops what plays; one of the same kind does not.
    if (catalogue != m_catalogueList)
        playerWindow()->stop(false);
    m_catalogueList = catalogue;
}

void PlayerWidget::afterFilling(bool hasRows)
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    if (!m_sqlThread->isRunning())
        m_sqlThread->start();
    if (hasRows) {
        playerWindow()->setDownloadEnabled(true);
        emit sigShowPlayListWidget();
    }
}

// Both kind flags are set before the rows are filled, because filling can select a row, and the
// click handler that follows reads m_homeworkList and m_catalogueList for the gate, the end-date
// check and the saved position.
void PlayerWidget::slotShowWidget(int index, QStringList list, int type)
{
    m_homeworkList = type == HomeworkList;
    // Index -1 on a catalogue whose tree is showing brings that tree back. The id -1 is not above
    // zero, so fillTree rebuilds nothing. The course list is passed by value, so fillTree reads a
    // copy and not m_tutorCourseList itself.
    if (index == -1 && type == CatalogueList && !m_sidePanel->isListMode()) {
        slotShowTreeWidget(m_tutorCourseList, QStringLiteral("-1"), CatalogueList);
        return;
    }
    switchCatalogue(type);
    fillList(index, list, type);
    afterFilling(m_sidePanel->listWidget()->count() > 0);
}

void PlayerWidget::slotShowTreeWidget(QList<QMultiHash<QString, QString>> courseList, QString id, int type)
{
    m_homeworkList = type == HomeworkList;
    switchCatalogue(type);
    fillTree(courseList, id, type);
    afterFilling(!m_chapterItems.isEmpty());
}

// --- rows ---

QString PlayerWidget::rowTitle(const QString& id, int type) const
{
    switch (type) {
    case CacheList:
        return ContextTask::getCacheCourseName(id);
    case CatalogueList:
        return ContextTask::getListCourseName(id);
    case HomeworkList:
        return ContextTask::getWorkCourseName(id);
    default:
        return ContextTask::getCourseName(id);
    }
}

qint64 PlayerWidget::rowSeconds(const QString& id, int type) const
{
    return ContextTask::getCourseSeconds(id, type);
}

// Rules cases out in order. Homework is decided by its own flags; other kinds than the catalogue,
// list mode and a member's lesson give no badge. A paid plate loses its badge once bought, and
// exclusiveFree turns its lock into a trial badge, which it does not do for plates 1 and 2.
// Example: plate 13, neither bought nor free, gives MemberLock, or TrialBadge with exclusiveFree.
int PlayerWidget::badgeOf(const QString& id, int type, bool tree, bool listMode, bool exclusiveFree) const
{
    if (type == HomeworkList) {
        if (ContextTask::isWorkCourseFreeSwitch(id) || ContextTask::isWorkCourseVip(id))
            return NoBadge;
        return ContextTask::isWorkCourseFree(id) ? TrialBadge : MemberLock;
    }
    if (type != CatalogueList || listMode || ContextTask::isListCourseVip(id))
        return NoBadge;
    const int plate = ContextTask::getPlateId(id, false).toInt();
    if (isPaidPlate(plate, tree)) {
        if (ContextTask::isListCourseBuy(id))
            return NoBadge;
        return exclusiveFree || ContextTask::isListCourseFree(id) ? TrialBadge : MemberLock;
    }
    if (plate == 1 || plate == 2)
        return ContextTask::isListCourseFree(id) ? TrialBadge : MemberLock;
    return NoBadge;
}

// Shows at most one badge, list mode taking precedence. It relies on fillList and fillTree having
// hidden the badge first: for other kinds it returns at once and changes nothing.
void PlayerWidget::showBadgeBar(int type)
{
    if (type != CatalogueList)
        return;
    if (ContextTask::getCourseListMode())
        m_sidePanel->showLimitedFreeBadge();
    else if (ContextTask::isZunxaingdingzhiFree())
        m_sidePanel->showExclusiveBadge(ContextTask::getZunxaingdingzhiKades());
}

// Returns null for a position outside the list and for an item without a row widget, so callers
// may pass -1 or an outdated index and need to test only the result.
PlayAnologyItemWidget* PlayerWidget::listRow(int position) const
{
    QListWidget* list = m_sidePanel->listWidget();
    if (position < 0 || position >= list->count())
        return nullptr;
    return qobject_cast<PlayAnologyItemWidget*>(list->itemWidget(list->item(position)));
}

// Items without a row widget are skipped, so a place in this result need not be the position in
// the list. Code that needs the position walks the list with listRow.
QList<PlayAnologyItemWidget*> PlayerWidget::listRows() const
{
    QList<PlayAnologyItemWidget*> rows;
    for (int p = 0; p < m_sidePanel->listWidget()->count(); ++p) {
        if (PlayAnologyItemWidget* row = listRow(p))
            rows << row;
    }
    return rows;
}

PlayTutorItemWidget* PlayerWidget::lessonRowOf(QTreeWidgetItem* item) const
{
    return item ? qobject_cast<PlayTutorItemWidget*>(m_sidePanel->treeWidget()->itemWidget(item, 0)) : nullptr;
}

PlayTutorTitleWidget* PlayerWidget::chapterRowOf(QTreeWidgetItem* item) const
{
    return item ? qobject_cast<PlayTutorTitleWidget*>(m_sidePanel->treeWidget()->itemWidget(item, 0)) : nullptr;
}

// --- filling the list ---

void PlayerWidget::fillList(int index, const QStringList& ids, int type)
{
    m_sidePanel->setListMode(true);
    m_sidePanel->setWaiting(false);
    m_sidePanel->setDocumentVisible(false);
    m_sidePanel->setBadgeVisible(false);
    m_slidingWindow->setListWidth(kListWidth, kListWidth);
    m_chapterItems.clear();
    m_lessonItems.clear();
    m_tutorCourseList.clear();

    QListWidget* list = m_sidePanel->listWidget();
    // Whether the rows are built anew: not when the same lessons are shown in the same order
    // with the same locks and the selection stays where it is.
    bool rebuild = false;
    int selectedAt = -1;
    QString keptId;
    bool keptDocButtons = false;
    if (ids.size() == list->count()) {
        for (int p = 0; p < list->count(); ++p) {
            PlayAnologyItemWidget* row = listRow(p);
            if (!row)
                continue;
            if (row->isSelected()) {
                selectedAt = p;
                keptId = row->courseId();
                if (rebuild)
                    break;
            }
            if (row->courseId() != ids.at(p)) {
                rebuild = true;
                break;
            }
            // A catalogue row counts as unchanged only if its lock is the opposite of both flags:
            // locked with neither set, or unlocked with both. An unlocked lesson that is bought
            // while the member flag is false compares false with false in the second test, so the
            // list is built anew.
            if (type == CatalogueList
                && (row->isMemberLocked() == ContextTask::isListCourseBuy(ids.at(p))
                    || row->isMemberLocked() == ContextTask::isListCourseVip(ids.at(p)))) {
                // A changed lock does not end the walk until the selected row is known, since the
                // rebuild needs its id to mark the same lesson again when index is -1.
                rebuild = true;
                if (selectedAt >= 0)
                    break;
            }
        }
        // Even with identical rows, an index other than the selected row forces a rebuild. With
        // index -1, or with no row selected, this test leaves the present rows alone.
        if (index >= 0 && selectedAt >= 0 && selectedAt != index)
            rebuild = true;
    } else {
        rebuild = true;
        if (index == -1) {
            for (PlayAnologyItemWidget* row : listRows()) {
                if (row->isSelected()) {
                    keptId = row->courseId();
                    keptDocButtons = row->hasDocButtons();
                    break;
                }
            }
        }
    }

    const bool listMode = ContextTask::getCourseListMode();
    const bool exclusiveFree = ContextTask::isZunxaingdingzhiFree();
    PlayAnologyItemWidget* blocked = nullptr;
    if (rebuild) {
        list->clear();
        m_courseIds = ids;
        m_rowCount = ids.size();
        for (int p = 0; p < ids.size(); ++p) {
            const QString& id = ids.at(p);
            auto* row = new PlayAnologyItemWidget(list);
            connect(row, &LessonRowWidget::sigItemClicked, this, &PlayerWidget::slotPlayItemClicked);
            connect(row, &LessonRowWidget::sigDocumentClicked, this, &PlayerWidget::slotDocItemClicked);
            row->setIndex(p);
            row->setId(id);
            const QString title = rowTitle(id, type);
            row->setTitle(title);
            row->setTime(QString::number(rowSeconds(id, type)));
            const int badge = badgeOf(id, type, false, listMode, exclusiveFree);
            if (badge == TrialBadge)
                row->setTrialBadge(true);
            else if (badge == MemberLock)
                row->setVipLock(true);
            row->setFullTitle(title);
            // Tested before index can change below: a lesson that is merely kept marked does not
            // touch the title label, while one chosen by index names it at once.
            if (p == index)
                m_labTitle->setText(title);
            // Example: ids a, b, c with b selected before and index -1. At p = 1 index becomes 1,
            // so the selection step after the loop marks b. A second b further on would not match,
            // because index is no longer -1.
            if (index == -1 && !keptId.isEmpty() && id == keptId) {
                // The lesson chosen before stays marked, without being started again.
                index = p;
                row->setDocButtonsVisible(keptDocButtons);
                row->blockSignals(true);
                blocked = row;
            }
            auto* item = new QListWidgetItem(list);
            item->setFlags(Qt::ItemIsEnabled);
            item->setSizeHint(QSize(0, kRowHeight));
            list->setItemWidget(item, row);
        }
    }

    if (PlayAnologyItemWidget* row = listRow(index)) {
        row->setSelected(true);
        // After setSelected the row may be gone, removed by a rebuild that its click set off. The
        // pointer is therefore only compared, and used again just for the blocked row, whose
        // signals were off and could set off no click.
        if (row == blocked)
            row->blockSignals(false);
        // The click may have rebuilt the list (a gate answered, a reply): ask again.
        if (index < m_sidePanel->listWidget()->count())
            m_sidePanel->listWidget()->setCurrentRow(index);
    }
    showBadgeBar(type);
}

// --- filling the tree ---

QStringList PlayerWidget::tutorIdList(const QList<QMultiHash<QString, QString>>& courseList)
{
    // A chapter with a guidance id is listed by that id alone, another by its lessons: guidance
    // chapter g, then a chapter with a and b, gives g, a, b. fillTree compares this with
    // m_courseIds, where a guidance id is followed by that chapter's own lessons, so the two match
    // only while such a chapter has none.
    QStringList ids;
    for (const auto& chapter : courseList) {
        if (chapter.contains(kGuidanceId))
            ids << chapter.value(kGuidanceId);
        else
            ids << lessonsOf(chapter);
    }
    return ids;
}

int PlayerWidget::chapterOf(const QString& id) const
{
    // Guidance ids are searched first, from the front. Lessons are searched from the back, passing
    // over guidance chapters, so a lesson held by two chapters is placed in the later one. The
    // result also indexes m_chapterItems, or is -1 when nothing matches.
    for (int c = 0; c < m_tutorCourseList.size(); ++c) {
        if (m_tutorCourseList.at(c).contains(kGuidanceId) && m_tutorCourseList.at(c).value(kGuidanceId) == id)
            return c;
    }
    for (int c = m_tutorCourseList.size() - 1; c >= 0; --c) {
        const auto& chapter = m_tutorCourseList.at(c);
        if (!chapter.contains(kGuidanceId) && lessonsOf(chapter).contains(id))
            return c;
    }
    return -1;
}

void PlayerWidget::fillTree(const QList<QMultiHash<QString, QString>>& courseList, const QString& id, int type)
{
    m_sidePanel->setListMode(false);
    m_sidePanel->setWaiting(false);
    m_sidePanel->setDocumentVisible(false);
    m_sidePanel->setBadgeVisible(false);
    m_slidingWindow->setListWidth(kListWidth, kListWidth);

    // An id that is not a number above zero chooses nothing: no comparison and no rebuild follow,
    // and the tree stays as it is. The id -1 from slotShowWidget goes this way.
    const bool chosen = id.toInt() > 0;
    bool rebuild = false;
    if (chosen) {
        // A list shown since the last tree leaves no chapter items behind: the same lessons in
        // the same order are then built as a tree all the same.
        rebuild = m_chapterItems.isEmpty() || tutorIdList(courseList) != m_courseIds;
        if (!rebuild && type == CatalogueList) {
            for (QTreeWidgetItem* item : m_lessonItems) {
                PlayTutorItemWidget* row = lessonRowOf(item);
                if (row
                    && (row->hasNoTrialText() == ContextTask::isListCourseBuy(row->courseId())
                        || row->hasNoTrialText() == ContextTask::isListCourseVip(row->courseId()))) {
                    rebuild = true;
                    break;
                }
            }
        }
    }

    QTreeWidget* tree = m_sidePanel->treeWidget();
    if (rebuild) {
        // Clearing the tree deletes its items, so both pointer lists have to be emptied with it
        // before an item is looked up again. m_tutorCourseList and m_chapterItems are then
        // refilled in step, chapter by chapter.
        tree->clear();
        m_chapterItems.clear();
        m_lessonItems.clear();
        m_courseIds.clear();
        m_rowCount = 0;
        m_tutorCourseList = courseList;
        const bool listMode = ContextTask::getCourseListMode();
        const bool exclusiveFree = ContextTask::isZunxaingdingzhiFree();
        // Counts lessons alone, across all chapters, while setIndex gets the position in
        // m_courseIds, where guidance ids count as well. With a guidance chapter g and then
        // lessons a and b, a has counter 0 and index 1.
        int lessonCounter = -1;
        for (int c = 0; c < courseList.size(); ++c) {
            const QMultiHash<QString, QString>& chapter = courseList.at(c);
            auto* chapterItem = new QTreeWidgetItem(tree);
            auto* chapterRow = new PlayTutorTitleWidget(c, tree);
            // The item has to stand at position c before its row signals, since
            // slotTreeTitleItemClick finds it by the number c. The signal sent below for the
            // chosen lesson arrives there while the tree is still being built.
            m_chapterItems << chapterItem;
            connect(chapterRow, &PlayTutorTitleWidget::sigTreeItemClick, this, &PlayerWidget::slotTreeTitleItemClick);
            chapterRow->setTitle(chapter.value(kTitle));
            if (chapter.contains(kGuidanceId)) {
                const QString guidanceId = chapter.value(kGuidanceId);
                ++m_rowCount;
                connect(chapterRow, &PlayTutorTitleWidget::sigDocumentClicked, this, &PlayerWidget::slotDocItemClicked);
                chapterRow->setGuidanceId(guidanceId);
                m_courseIds << guidanceId;
                chapterRow->setIndex(m_courseIds.size() - 1);
                if (guidanceId == id) {
                    chapterRow->toggleExpand(true);
                    chapterRow->setDocButtonsVisible(false);
                } else {
                    chapterRow->toggleExpand(false);
                }
            }
            tree->setItemWidget(chapterItem, 0, chapterRow);
            for (const QString& lessonId : lessonsOf(chapter)) {
                ++lessonCounter;
                auto* lessonItem = new QTreeWidgetItem(chapterItem);
                auto* lessonRow = new PlayTutorItemWidget(lessonCounter, tree);
                m_lessonItems << lessonItem;
                connect(lessonRow, &LessonRowWidget::sigDocumentClicked, this, &PlayerWidget::slotDocItemClicked);
                m_courseIds << lessonId;
                ++m_rowCount;
                lessonRow->setId(lessonId);
                lessonRow->setIndex(m_courseIds.size() - 1);
                const QString title = rowTitle(lessonId, type);
                lessonRow->setTitle(title);
                lessonRow->setDuration(QString::number(rowSeconds(lessonId, type)));
                const int badge = badgeOf(lessonId, type, true, listMode, exclusiveFree);
                if (badge == TrialBadge)
                    lessonRow->setTrialBadge(true);
                else if (badge == MemberLock)
                    lessonRow->setVipLock(true);
                lessonRow->setFullTitle(title);
                tree->setItemWidget(lessonItem, 0, lessonRow);
                if (lessonId == id) {
                    m_labTitle->setText(title);
                    lessonRow->setDocButtonsVisible(false);
                    lessonRow->setPlaying(true);
                    emit chapterRow->sigTreeItemClick(c, true);
                }
            }
        }
    } else if (chosen && id != m_currentCourseId) {
        const int found = chapterOf(id);
        for (int c = 0; c < m_chapterItems.size(); ++c) {
            QTreeWidgetItem* item = m_chapterItems.at(c);
            PlayTutorTitleWidget* row = chapterRowOf(item);
            if (item->isExpanded() && row && row->guidanceId().isEmpty()) {
                item->setExpanded(false);
                row->toggleExpand(true);
            }
        }
        if (found >= 0) {
            if (PlayTutorTitleWidget* row = chapterRowOf(m_chapterItems.value(found)))
                row->toggleExpand(true);
        }
    }
    clickTreeItemById(id);
    showBadgeBar(type);
}

void PlayerWidget::clickTreeItemById(const QString& id)
{
    // An empty id has to stop here: chapters without a guidance id report an empty one, and the
    // second loop would click the first of them.
    if (id.isEmpty())
        return;
    QTreeWidget* tree = m_sidePanel->treeWidget();
    for (QTreeWidgetItem* item : m_lessonItems) {
        PlayTutorItemWidget* row = lessonRowOf(item);
        if (row && row->courseId() == id) {
            // The return right after the signal matters: its handler may rebuild the tree, and the
            // loop would then go on over items that are gone.
            emit tree->itemClicked(item, 0);
            return;
        }
    }
    for (QTreeWidgetItem* item : m_chapterItems) {
        PlayTutorTitleWidget* row = chapterRowOf(item);
        if (row && row->guidanceId() == id) {
            emit tree->itemClicked(item, 0);
            return;
        }
    }
}

void PlayerWidget::slotTreeTitleItemClick(int treeId, bool isExpand)
{
    QTreeWidgetItem* item = m_chapterItems.value(treeId);
    if (!item)
        return;
    item->setExpanded(isExpand);
    if (PlayTutorTitleWidget* row = chapterRowOf(item))
        row->toggleExpand(true);
}

// --- today's list refreshed ---

void PlayerWidget::slotTodayLearnReply(bool ok, QStringList list)
{
    if (!ok || !m_lessonTabCurrent || m_catalogueList || !m_downloadButtonsShown)
        return;
    // The index is -1 when the selected lesson is no longer in today's list; the rows are then
    // refilled without another lesson being chosen.
    const int index = list.indexOf(m_selectedCourseId);
    if (!m_selectedCourseId.isEmpty())
        slotShowWidget(index, list, TodayList);
}

// --- navigation ---

void PlayerWidget::slotPushButtonRePlayClicked(QString buttonText)
{
    if (buttonText == kStartText) {
        if (m_courseIds.isEmpty())
            return;
        if (!m_sidePanel->isListMode())
            clickTreeItemById(m_courseIds.first());
        else if (PlayAnologyItemWidget* row = listRow(0))
            row->setSelected(true);
        return;
    }
    if (buttonText == kAddTodayText) {
        if (m_isFullScreen)
            slotPushButtonnormalScreenClicked();
        emit sigShowHomeWidget();
        return;
    }
    showOverlay();
    slotPushButtonPlayClicked();
}

void PlayerWidget::slotPushButtonPlayClicked()
{
    // The tree goes through an ordinary item click, where the replay page's title is matched with
    // the entry to make the lesson start at 0. A row index outside the ids falls back to the first
    // entry.
    if (!m_sidePanel->isListMode() && !m_chapterItems.isEmpty()) {
        const int position = m_rowIndex >= 0 && m_rowIndex < m_courseIds.size() ? m_rowIndex : 0;
        clickTreeItemById(m_courseIds.value(position));
        return;
    }
    for (int p = 0; p < m_sidePanel->listWidget()->count(); ++p) {
        PlayAnologyItemWidget* row = listRow(p);
        if (!row || !row->isSelected())
            continue;
        m_sidePanel->listWidget()->setCurrentRow(p);
        m_currentCourseId = row->courseId();
        // Without addresses the tick returns early until the answer is in, so it stores no seconds
        // meanwhile. The row is already selected, so the lesson is requested directly, and the
        // flag below makes it start once at 0 instead of at the saved position.
        m_courseUrls.clear();
        m_replayFromStart = true;
        requestLesson(m_currentCourseId, true);
        requestCourseWare(m_currentCourseId);
        return;
    }
    if (PlayAnologyItemWidget* row = listRow(0))
        row->setSelected(true);
}

void PlayerWidget::slotPushButtonNextClicked()
{
    int next = m_rowIndex + 1;
    // Wraps from the last entry to the first: with 3 rows and m_rowIndex 2, next is 3 and becomes
    // 0. An index of -1 leads to 0 as well.
    if (next == m_rowCount)
        next = 0;
    if (m_sidePanel->isListMode()) {
        if (PlayAnologyItemWidget* row = listRow(next))
            row->setSelected(true);
        return;
    }
    if (next < 0 || next >= m_courseIds.size())
        return;
    const QString id = m_courseIds.at(next);
    const int chapter = chapterOf(id);
    if (chapter >= 0) {
        QTreeWidgetItem* item = m_chapterItems.value(chapter);
        if (item && !item->isExpanded()) {
            if (PlayTutorTitleWidget* row = chapterRowOf(item))
                row->toggleExpand(true);
        }
    }
    clickTreeItemById(id);
}

void PlayerWidget::slotPushButtonCloseClicked()
{
    // Changes just the page over the player and leaves the rows in place. Today's and homework
    // lists share the last branch, where keepList is true and the empty id list is not read.
    if (m_catalogueList)
        showStartPage(3);
    else if (isCacheList())
        showStartPage(2);
    else
        loadTodayList(1, QStringList(), true);
}
