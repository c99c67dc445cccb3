// The lesson window's lesson choice: the access gates of member-only and paid lessons (for
// playing and for caching), the requests for a lesson's addresses, the start of the player with
// one address or with an intro and the lesson, and the player's error reports.
#include "lesson/playerwidget.h"

#include "ZebPlayer/temporarycopies.h"
#include "ZebPlayer/windows/playerwindow.h"
#include "core/context/contexttask.h"
#include "core/util/remotefilename.h"
#include "learning/downfilelistwidget.h"
#include "lesson/documentwidget.h"
#include "lesson/playanologyitemwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/playtutoritemwidget.h"
#include "lesson/playtutortitlewidget.h"
#include "shell/framekit/messagedialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace {

const QString kNoticeTitle = QStringLiteral("提示信息");
const QString kCacheEndDate = QStringLiteral("CacheEndDate");
const QString kAudioDeviceFailed = QStringLiteral("open Audio Device failed");
const QString kServerBusy = QStringLiteral("服务器忙，请刷新后重试。");
const QString kHomeworkMemberText = QStringLiteral(
    "此课程为会员课程，开通会员即可解锁观看相应学段—科目下“同步辅导”模块的全部内容，并享精品课购课9折优惠。");
const QString kOpenMember = QStringLiteral("开通会员");
const QString kBuyCourse = QStringLiteral("购买课程");

// The suffixes an intro may be stored under: pictures of audio lessons, clips of video lessons.
const QStringList& introSuffixes()
{
    static const QStringList suffixes = RemoteFileName::imageSuffixes()
        + QStringList { QStringLiteral(".mp4"), QStringLiteral(".flv"), QStringLiteral(".m4v"), QStringLiteral(".mov"),
                        QStringLiteral(".ts"), QStringLiteral(".mp3") };
    return suffixes;
}

// These plates play even when the row is locked. passesGate asks this for playing only, so caching
// such a locked lesson still brings up the gate.
bool isNeverGated(int plate)
{
    return plate == 4 || plate == 5 || plate == 10;
}

// What a gate dialog says; an empty text stays as the dialog has it.
struct GateText
{
    QString windowTitle;
    QString title;
    QString yesText;
    QString mainText;
    QString subText;
    bool wrap = false;
};

GateText homeworkGate(bool cache)
{
    return { cache ? kNoticeTitle : QStringLiteral("会员课程"), QStringLiteral("会员课程"), kOpenMember,
             kHomeworkMemberText, QString(), true };
}

// A catalogue lesson's gate: the member plates, the paid plates (17 only where the row offers
// a purchase: the lesson list when playing), or any other plate with no texts at all.
GateText catalogueGate(int plate, bool cache, bool tree)
{
    GateText text { kNoticeTitle, kNoticeTitle, QString(), QString(), QString(), false };
    const QString action = cache ? QStringLiteral("缓存") : QStringLiteral("观看");
    if (plate == 1 || plate == 2) {
        text.yesText = kOpenMember;
        text.mainText = QStringLiteral("亲爱的用户，该视频需要开通会员方可%1。").arg(action);
        text.subText = QStringLiteral("开通相应学段的学科会员，免费%1该学科同步辅导和Talvern专区课程。").arg(action);
        return text;
    }
    // Plate 17 gets the purchase texts when played from the flat list. From the tree or for
    // caching it keeps the two titles and empty fields, and askGate then leaves the dialog's own
    // button and information texts as they are.
    const bool paid = plate == 3 || plate == 13 || plate == 14 || plate == 16 || (plate == 17 && !cache && !tree);
    if (paid) {
        text.yesText = kBuyCourse;
        text.mainText = QStringLiteral("亲爱的用户，该视频需购买课程后方可%1。").arg(action);
        text.subText = QStringLiteral("购买课程后即可永久解锁%1此课程的全部视频。").arg(action);
    }
    return text;
}

// Shows the gate modally; true when answered with its yes button.
bool askGate(QWidget* parent, const GateText& text)
{
    auto* box = new MessageDialog(parent);
    box->setWindowTitle(text.windowTitle);
    box->setTitle(text.title);
    if (!text.yesText.isEmpty())
        box->setYesText(text.yesText);
    if (!text.mainText.isEmpty())
        box->setMainInfo(text.mainText);
    if (!text.subText.isEmpty())
        box->setSubInfo(text.subText);
    if (text.wrap)
        box->wrapMainInfo();
    box->hideCancelButton();
    return box->exec() == 1;
}

} // namespace

// --- notices ---

void PlayerWidget::showNotice(const QString& text)
{
    auto* box = new MessageDialog(this);
    box->setWindowTitle(kNoticeTitle);
    box->setTitle(kNoticeTitle);
    box->hideCancelButton();
    box->setYesText(QStringLiteral("确定"));
    box->setMainInfo(text);
    // exec runs an event loop of its own, so replies and timers are handled while the notice is
    // open. A caller has to settle its state before it calls this.
    box->exec();
    takeFocus();
}

void PlayerWidget::stopForNotice()
{
    playerWindow()->stop(false);
    playerWindow()->hideReplayWidget();
}

// --- gates ---

void PlayerWidget::orderChapterOf(const QString& id)
{
    const QString chapterId = ContextTask::getListChapterId(id);
    if (chapterId.isEmpty() || chapterId == QLatin1String("0"))
        return;
    const QString orderList = ContextTask::orderListOf(chapterId, QStringLiteral("1"));
    if (!orderList.isEmpty())
        ContextTask::getOrder(orderList, QString(), QString());
}

// Returns true when the lesson may go on. On false the dialog has been shown and its answer
// carried out, so the caller just undoes its own marks. For a catalogue lesson a yes leads to
// membership for plates 1 and 2, to the course page for 3, 14 and 17 played from the flat list,
// and otherwise to an order for the chapter, for example plate 13, or plate 3 in the tree.
bool PlayerWidget::passesGate(const QString& id, bool locked, bool tree, GatePurpose purpose)
{
    const bool cache = purpose == GatePurpose::Cache;
    if (m_catalogueList) {
        const int plate = ContextTask::getPlateId(id, false).toInt();
        if (!locked || (!cache && isNeverGated(plate)))
            return true;
        // slotPlayItemClicked puts the overlay up and does not take it down after a refusal, so it
        // has to go here, before the modal dialog opens.
        leaveFullScreen();
        hideOverlay();
        if (askGate(this, catalogueGate(plate, cache, tree))) {
            if (plate == 1 || plate == 2) {
                emit sigOpenMemberClicked();
            } else if (!cache && !tree && (plate == 3 || plate == 14 || plate == 17)) {
                const QString chapterId = ContextTask::getListChapterId(id);
                if (!chapterId.isEmpty() && chapterId != QLatin1String("0"))
                    emit sigOpenCourseDetails(plate, chapterId.toInt());
            } else {
                orderChapterOf(id);
            }
        }
        return false;
    }
    if (m_homeworkList && !tree) {
        if (!locked)
            return true;
        leaveFullScreen();
        hideOverlay();
        if (askGate(this, homeworkGate(cache)))
            emit sigOpenMemberClicked();
        return false;
    }
    return true;
}

// --- choosing a lesson ---

void PlayerWidget::requestLesson(const QString& id, bool checkEndDate)
{
    // A new choice: a pause asked for before it is forgotten, and answers for the lesson chosen
    // before are dropped from now on. A cached lesson is answered within playCourse.
    m_pauseRequested = false;
    // Makes slotDownLoadFile ignore an intro still on its way for the lesson chosen before.
    m_pendingIntroPath.clear();
    // Set before playCourse, because a cached lesson's answer reaches slotGetCourseUrl inside that
    // call and would be dropped there if the id did not match.
    m_requestedCourseId = id;
    m_addressPending = true;
    ContextTask::playCourse(id, checkEndDate, true);
}

void PlayerWidget::slotPlayItemClicked(int index)
{
    showOverlay();
    QListWidget* list = m_sidePanel->listWidget();
    list->setCurrentRow(index);
    PlayerWindow* window = playerWindow();

    // The replayed lesson is found by its title, so this has to run before the new title is set
    // and the replay page is hidden. Of two rows with the same title the first is taken.
    PlayAnologyItemWidget* replayRow = nullptr;
    if (window->isReplayWidgetShown(false)) {
        for (PlayAnologyItemWidget* row : listRows()) {
            if (row->fullTitle() == window->title()) {
                replayRow = row;
                break;
            }
        }
    }
    PlayAnologyItemWidget* row = listRow(index);
    if (!row) {
        hideOverlay();
        return;
    }
    const QString name = row->fullTitle();
    const QString id = row->courseId();

    // The lesson already playing is left running and only its course ware is asked for again. A
    // paused lesson does not match and is requested anew.
    if (window->state() == PlayerThread::Playing && id == m_currentCourseId) {
        hideOverlay();
        requestCourseWare(id);
        return;
    }
    // The gate is asked before the addresses, the title or the other rows are touched, so a
    // refusal leaves the lesson that is playing as it was.
    if (!passesGate(id, row->isMemberLocked(), false, GatePurpose::Play)) {
        row->setSelected(false);
        takeFocus();
        return;
    }
    m_labTitle->setText(name);
    window->setTitle(name);
    for (PlayAnologyItemWidget* other : listRows()) {
        if (other != row && other->isSelected())
            other->setSelected(false);
    }

    // Until slotGetCourseUrl fills the addresses again, the tick and sendHeartbeat find none and
    // return, so neither books anything between the two lessons.
    m_courseUrls.clear();
    m_rowIndex = 0;
    m_urlIndex = 0;
    if (replayRow && replayRow == row)
        m_replayFromStart = true;

    window->stop(false);
    window->hideReplayWidget();
    if (window->state() == PlayerThread::Playing)
        window->setCoverImage(QString());
    // The end date goes unchecked only when list mode is on and the list is the catalogue or
    // homework; today's and cached lists are checked in either mode.
    const bool checkEndDate = !(ContextTask::getCourseListMode() && (m_catalogueList || m_homeworkList));
    requestLesson(id, checkEndDate);
    requestCourseWare(id);
    m_documentWidget->startWaiting();

    m_currentCourseId = id;
    m_selectedCourseId = id;
    m_rowIndex = index;
    setWindowTitle(name);
}

void PlayerWidget::slotPlayTreeItemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column)
    QTreeWidget* tree = m_sidePanel->treeWidget();
    tree->setCurrentItem(item);
    PlayerWindow* window = playerWindow();

    PlayTutorItemWidget* lessonRow = m_lessonItems.contains(item) ? lessonRowOf(item) : nullptr;
    PlayTutorTitleWidget* chapterRow = m_chapterItems.contains(item) ? chapterRowOf(item) : nullptr;
    QString id;
    QString name;
    if (lessonRow) {
        lessonRow->setPlaying(true);
        id = lessonRow->courseId();
        name = lessonRow->fullTitle();
    } else if (chapterRow) {
        chapterRow->toggleExpand(true);
        id = chapterRow->guidanceId();
        // A chapter without a guidance id has nothing to play, so the click just opens or closes
        // it and the current lesson goes on.
        if (id.isEmpty()) {
            item->setExpanded(!item->isExpanded());
            return;
        }
        name = chapterRow->title();
    } else {
        return;
    }

    // Guidance chapters are compared with the player's title first, then lessons, and the first
    // match ends the search. This needs the old title, so it comes before setTitle.
    QString replayedId;
    if (window->isReplayWidgetShown(false)) {
        for (QTreeWidgetItem* chapterItem : m_chapterItems) {
            PlayTutorTitleWidget* row = chapterRowOf(chapterItem);
            if (row && !row->guidanceId().isEmpty() && row->title() == window->title()) {
                replayedId = row->guidanceId();
                break;
            }
        }
        for (int i = 0; replayedId.isEmpty() && i < m_lessonItems.size(); ++i) {
            PlayTutorItemWidget* row = lessonRowOf(m_lessonItems.at(i));
            if (row && row->fullTitle() == window->title())
                replayedId = row->courseId();
        }
    }

    if (window->state() == PlayerThread::Playing && id == m_currentCourseId) {
        hideOverlay();
        requestCourseWare(id);
        return;
    }
    if (lessonRow && !passesGate(id, lessonRow->hasNoTrialText(), true, GatePurpose::Play)) {
        lessonRow->setPlaying(false);
        takeFocus();
        return;
    }
    m_labTitle->setText(name);
    window->setTitle(name);
    // Only guidance chapters are reset here, since their expand state follows the chosen entry.
    // Chapters that merely hold lessons keep theirs.
    for (QTreeWidgetItem* other : m_chapterItems) {
        PlayTutorTitleWidget* row = chapterRowOf(other);
        if (other != item && row && !row->guidanceId().isEmpty()) {
            row->toggleExpand(false);
            row->setDocButtonsVisible(false);
        }
    }
    for (QTreeWidgetItem* other : m_lessonItems) {
        PlayTutorItemWidget* row = lessonRowOf(other);
        if (other != item && row) {
            row->setPlaying(false);
            row->setDocButtonsVisible(false);
        }
    }

    m_courseUrls.clear();
    m_rowIndex = 0;
    m_urlIndex = 0;
    if (!replayedId.isEmpty() && replayedId == id)
        m_replayFromStart = true;

    window->stop(false);
    window->hideReplayWidget();
    if (window->state() == PlayerThread::Playing)
        window->setCoverImage(QString());
    requestLesson(id, !(ContextTask::getCourseListMode() && m_catalogueList));
    requestCourseWare(id);
    m_documentWidget->startWaiting();

    m_currentCourseId = id;
    m_selectedCourseId = id;
    // A position in m_courseIds, where guidance ids count too, so the next button steps through
    // guidance chapters and lessons in one order.
    m_rowIndex = m_courseIds.indexOf(id);
    setWindowTitle(name);
}

// --- the answers ---

qint64 PlayerWidget::savedSecondsOf(const QString& id) const
{
    // Homework positions are kept apart from those of the other lists. The tick writes by the same
    // flag, so a lesson resumes from the value stored for its kind of list.
    return m_homeworkList ? ContextTask::getWorkLearnedSeconds(id) : ContextTask::getLearnedSeconds(id);
}

// Takes the answer to requestLesson or to the retry in slotPlayError and starts the player: one
// address plays at once from the saved second, two go through the intro step first. On failure the
// list may carry a reason code instead of a lesson id.
void PlayerWidget::slotGetCourseUrl(bool ret, QStringList list)
{
    const QString id = list.value(0);
    if (!ret) {
        // A refusal names no lesson: it answers the request still open, if any.
        if (!m_addressPending)
            return;
        // Cleared before the notice, whose event loop can deliver a second refusal; that one then
        // finds no open request and is dropped.
        m_addressPending = false;
        stopForNotice();
        hideOverlay();
        showNotice(list.size() == 1 && list.first() == kCacheEndDate
                       ? QStringLiteral("会员已过期，下载视频无法播放。")
                       : kServerBusy);
        return;
    }
    // The answer for a lesson chosen before the last one is dropped: it would play under the
    // row of the other lesson and store its time and position as that lesson's.
    if (id.isEmpty() ? !m_addressPending : id != m_requestedCourseId)
        return;
    m_addressPending = false;

    // [id, title address, play address] from the service, either address possibly empty, or
    // [id, plain copy] of a cached lesson.
    QStringList addresses = list.mid(1);
    // Read from the full answer before it is trimmed: an online answer with an empty title address
    // also ends up with one address and could not be told from a cached copy by then.
    m_playingCachedCopy = list.size() == 2;
    // An answer 7, t, u becomes t, u; 7, empty, u becomes u; 7, t, empty becomes nothing, since an
    // intro without its lesson is not played.
    if (list.size() == 3) {
        if (addresses.at(1).isEmpty())
            addresses.clear();
        else if (addresses.at(0).isEmpty())
            addresses.removeFirst();
    }
    m_courseUrls = addresses;
    m_urlIndex = 0;
    m_currentCourseId = id;
    playerWindow()->setBehindSeek(!ContextTask::isWorkCourseUnlearned(id));

    if (m_courseUrls.isEmpty()) {
        hideOverlay();
        stopForNotice();
        showNotice(kServerBusy);
        return;
    }
    if (m_courseUrls.size() == 1) {
        qint64 start = savedSecondsOf(id);
        if (m_replayFromStart) {
            m_replayFromStart = false;
            start = 0;
        }
        playCurrentUrl(start);
        return;
    }
    playWithCoverUrl(m_courseUrls.first());
}

void PlayerWidget::playCurrentUrl(qint64 startSeconds)
{
    if (m_urlIndex < 0 || m_urlIndex >= m_courseUrls.size()) {
        m_currentUrl.clear();
        return;
    }
    m_currentUrl = m_courseUrls.at(m_urlIndex);
    if (!m_currentUrl.isEmpty()) {
        // The engine deletes a plain copy of a cached lesson once it has played it.
        if (m_playingCachedCopy)
            TemporaryCopies::registerCopy(m_currentUrl);
        playerWindow()->play(m_currentUrl, startSeconds);
        m_learnTime.reset();
    }
    emit sigPlaying();
}

// Plays the intro from disk if it is there, else downloads it first and goes on in
// slotDownLoadFile. Without a usable local path the intro plays from its own address.
void PlayerWidget::playWithCoverUrl(const QString& pictureUrl)
{
    // Named after the lesson and the address: two lessons' intros never share a file, and no
    // part of the address becomes a path of its own.
    const QString localPath =
        RemoteFileName::lessonFile(ContextTask::getVideoCachePath(), QStringLiteral("intro-"), m_currentCourseId,
                                   RemoteFileName::suffixOf(pictureUrl, introSuffixes()),
                                   RemoteFileName::addressTag(pictureUrl));
    if (localPath.isEmpty()) {
        playWithCover(QString());
        return;
    }
    if (QFileInfo(localPath).isFile()) {
        playWithCover(localPath);
        return;
    }
    // Set before the download starts, so that the answer is recognised even if it comes back
    // within the call.
    m_pendingIntroPath = localPath;
    ContextTask::openDownLoadFile(pictureUrl, localPath);
}

// A success has to name the awaited file. A failure is accepted whatever path it carries, and the
// lesson then plays with the intro's own address. Clearing the path first makes a repeated answer
// fall away.
void PlayerWidget::slotDownLoadFile(bool ok, QString path)
{
    if (m_pendingIntroPath.isEmpty() || (ok && path != m_pendingIntroPath))
        return;
    const QString localPath = m_pendingIntroPath;
    m_pendingIntroPath.clear();
    playWithCover(ok ? localPath : QString());
}

// Builds the three entries handed to the player: intro, lesson, start second. With addresses t and
// u, a local intro p and 95 saved seconds they are p, u, 95. The start second is added only after
// the second address, so with one address or none there are fewer than three entries and nothing
// is started.
void PlayerWidget::playWithCover(const QString& picturePath)
{
    if (!picturePath.isEmpty() && !m_courseUrls.isEmpty())
        m_courseUrls[0] = picturePath;
    QStringList playList;
    for (int i = 0; i < m_courseUrls.size(); ++i) {
        playList << m_courseUrls.at(i);
        if (i == 1) {
            qint64 start = savedSecondsOf(m_currentCourseId);
            if (m_replayFromStart) {
                m_replayFromStart = false;
                start = 0;
            }
            playList << QString::number(start);
        }
    }
    if (playList.size() != 3)
        return;
    playerWindow()->playList(playList);
    m_learnTime.reset();
    emit sigPlaying();
}

void PlayerWidget::slotDownPic(bool ok, QString path)
{
    Q_UNUSED(ok)
    if (playerWindow() && !path.isEmpty())
        playerWindow()->setCoverImage(path);
}

// Code -2 leads to a fresh address for the same lesson without a notice. A failed audio device
// brings just a notice, and another error brings the replay page and a notice.
void PlayerWidget::slotPlayError(int code, QString text)
{
    hideOverlay();
    if (code == -2) {
        // Only the plain copy of a cached lesson can have gone; an online address that cannot be
        // opened says nothing about the pupil's cached files.
        if (m_playingCachedCopy)
            emit sigDeleteCacheById(m_currentCourseId);
        m_playingCachedCopy = false;
        // Opens the request as requestLesson does, since this one goes through getCourseUrl:
        // slotGetCourseUrl checks the answer against the id and the open mark.
        m_requestedCourseId = m_currentCourseId;
        m_addressPending = true;
        ContextTask::getCourseUrl(m_currentCourseId, true);
        requestCourseWare(m_currentCourseId);
        return;
    }
    if (text == kAudioDeviceFailed) {
        showNotice(QStringLiteral("音频获取资源失败，请关闭程序重新启动播放。"));
        return;
    }
    playerWindow()->showReplayPage();
    showNotice(QStringLiteral("获取网络资源超时，请点击重新播放。"));
}

// --- the cache button ---

void PlayerWidget::slotdownPushbuttonClicked()
{
    leaveFullScreen();
    // Today's and cached lists skip the lock test and open the dialog at once. In the tree only
    // lesson rows are searched, so a chosen guidance entry leaves locked false.
    if (m_homeworkList || m_catalogueList) {
        QString id;
        bool locked = false;
        bool tree = false;
        if (m_sidePanel->isListMode()) {
            for (PlayAnologyItemWidget* row : listRows()) {
                if (row->isSelected()) {
                    id = row->courseId();
                    locked = row->isMemberLocked();
                    break;
                }
            }
        } else {
            tree = true;
            for (QTreeWidgetItem* item : m_lessonItems) {
                PlayTutorItemWidget* row = lessonRowOf(item);
                if (row && row->isPlaying()) {
                    id = row->courseId();
                    locked = row->hasNoTrialText();
                    break;
                }
            }
        }
        if (locked) {
            // The result is not needed: a locked lesson does not get to the cache dialog. A
            // homework tree is passed as a flat list because passesGate handles homework only when
            // tree is false.
            passesGate(id, true, tree && !m_homeworkList, GatePurpose::Cache);
            takeFocus();
            return;
        }
    }
    m_cacheDialog->setRecordSource(m_catalogueList || m_homeworkList);
    m_cacheDialog->moveToParentCenter();
    m_cacheDialog->show();
    m_cacheDialog->raise();
    emit sigDownClicked(m_rowIndex, m_courseIds);
}

void PlayerWidget::slotCacheDownStartClicked(QStringList ids)
{
    if (!ids.isEmpty())
        emit sigCacheDownStartClicked(ids);
    m_cacheDialog->hide();
}
