// The lesson window's learning time: the seconds counted while a lesson plays, the positions kept
// for the next start, the learned mark, the learning heartbeat, seeks in unlearned homework
// lessons, and the flush thread that writes all of it to the local database.
#include "lesson/playerwidget.h"

#include "ZebPlayer/windows/playerwindow.h"
#include "core/context/contexttask.h"

#include <QTimer>

// --- the lesson's media address, id and length ---

QString PlayerWidget::mediaAddress() const
{
    if (m_courseUrls.size() == 2)
        return m_courseUrls.at(1);
    if (m_courseUrls.size() == 1)
        return m_courseUrls.first();
    return QString();
}

QString PlayerWidget::rowCourseId() const
{
    return m_rowIndex >= 0 && m_rowIndex < m_courseIds.size() ? m_courseIds.at(m_rowIndex) : QString();
}

qint64 PlayerWidget::lessonLength(const QString& id) const
{
    if (m_homeworkList)
        return ContextTask::getWorkCourseSeconds(id);
    if (m_catalogueList)
        return ContextTask::getCourseSeconds(id, CatalogueList);
    return ContextTask::getRecordCourseSeconds(id);
}

// --- the tick ---

void PlayerWidget::slotPlaySecondsTimerTimeOut()
{
    const QString address = mediaAddress();
    PlayerWindow* window = playerWindow();
    if (address.isEmpty() || window->currentPath() != address)
        return;
    m_currentCourseId = rowCourseId();
    const QString& id = m_currentCourseId;
    const qint64 position = window->currentPosition();
    if (m_homeworkList)
        ContextTask::setWorkLearnedSeconds(id, position);
    else
        ContextTask::setLearnedSeconds(id, position);

    const qint64 seconds = m_learnTime.tick();
    if (seconds > 0)
        ContextTask::addLearnSeconds(seconds);

    if (m_homeworkList) {
        if (ContextTask::getWorkCourseSeconds(id) <= position && !ContextTask::isWorkCourseLearned(id))
            ContextTask::setWorkCourseLearned(id, true);
    } else if (ContextTask::getRecordCourseSeconds(id) <= position && !ContextTask::isRecordCourseLearned(id)) {
        ContextTask::setRecordCourseLearned(id);
    }
}

void PlayerWidget::slotPlayCurrenttime(QString path, qlonglong seconds)
{
    // Neither player window reports its time this way; the tick reads the position itself.
    Q_UNUSED(path)
    Q_UNUSED(seconds)
}

// --- state reports ---

void PlayerWidget::slotPlayStateChange(int state)
{
    reactToState(state, true);
}

void PlayerWidget::slotPlayStateChange(PlayerThread::PlayerState state)
{
    reactToState(int(state), false);
}

void PlayerWidget::reactToState(int state, bool heartbeatOnStop)
{
    emit sigPlayStateChange(PlayerThread::PlayerState(state));
    switch (state) {
    case PlayerThread::Playing:
        if (!m_playSecondsTimer->isActive())
            m_playSecondsTimer->start();
        // A pause asked for before the engine could take it. Both engines report playing before
        // they can pause (the own engine as soon as it takes a request, libvlc while it opens
        // the file, where its pause does nothing): only what truly plays is paused, and the
        // request is done when the engine reports the pause.
        if (m_pauseRequested && playerWindow()->state() == PlayerThread::Playing)
            playerWindow()->pause();
        break;
    case PlayerThread::Paused:
        m_playSecondsTimer->stop();
        m_learnTime.reset();
        m_pauseRequested = false;
        sendHeartbeat();
        break;
    case PlayerThread::Stopped:
        m_learnTime.reset();
        m_playSecondsTimer->stop();
        if (heartbeatOnStop)
            sendHeartbeat();
        break;
    default:
        break;
    }
}

void PlayerWidget::sendHeartbeat()
{
    PlayerWindow* window = playerWindow();
    if (m_courseUrls.isEmpty() || m_courseUrls.last() != window->currentPath())
        return;
    const QString& id = m_currentCourseId;
    qint64 length = lessonLength(id);
    if (length == 0)
        length = ContextTask::getCourseSeconds(id, CacheList);
    ContextTask::learnHeartbeat(id, ContextTask::getPlateId(id, true), int(window->currentPosition()), int(length));
}

void PlayerWidget::slotStartPlayFile(QString previousPath, QString currentPath)
{
    Q_UNUSED(currentPath)
    // The player has just left the lesson file for another one.
    if (!m_courseUrls.isEmpty() && m_courseUrls.last() == previousPath)
        sendHeartbeat();
}

void PlayerWidget::slotPlayComplet(QString path, int seconds)
{
    const QString address = mediaAddress();
    if (address.isEmpty() || path != address)
        return;
    m_currentCourseId = rowCourseId();
    const QString& id = m_currentCourseId;
    qint64 length = 0;
    qint64 position = 0;
    if (m_homeworkList) {
        length = ContextTask::getWorkCourseSeconds(id);
        position = length;
        ContextTask::setWorkLearnedSeconds(id, length);
        if (!ContextTask::isWorkCourseLearned(id))
            ContextTask::setWorkCourseLearned(id, true);
    } else {
        length = ContextTask::getRecordCourseSeconds(id);
        position = length != 0 ? length : seconds;
        ContextTask::setLearnedSeconds(id, position);
        if (!ContextTask::isRecordCourseLearned(id))
            ContextTask::setRecordCourseLearned(id);
    }
    if (length == 0)
        length = ContextTask::getCourseSeconds(id, m_catalogueList ? CatalogueList : CacheList);
    ContextTask::learnHeartbeat(id, ContextTask::getPlateId(id, true), int(position), int(length));
    playerWindow()->showReplayPage();
}

void PlayerWidget::slotPlayFinished(QString path)
{
    Q_UNUSED(path)
    m_learnTime.reset();
}

void PlayerWidget::slotPlayProgressChange(int value, bool isBehind)
{
    // In an unlearned homework lesson the pupil cannot jump past the position saved for it.
    if (isBehind || value <= ContextTask::getCurrentWorkSavedSeconds(m_currentCourseId))
        playerWindow()->seek(value);
}

// --- the flush thread ---

void PlayerWidget::slotUpdateSqltimeout()
{
    // Today's learning time, today's positions and, for a homework list, the homework's
    // positions, in one transaction.
    ContextTask::flushLearning(m_homeworkList.load());
}
