/*
 * Stands between the shared ContextTask and the HomeWidget it hosts, joining them with signal
 * relays and a few slots. A course choice from a page enters slotCourseListClicked or
 * slotYGCourseListClicked, is remembered by keepChoice and becomes a request; the answers return
 * as ContextTask signals, refresh m_courseIdList and are emitted again from here. When HomeWidget
 * knows the pupil's stage it asks through sigGetUserGradeKnowledge, and slotGetUserGradeKnowledge
 * starts the grade load and sends the browse record back. buildForm must run before HomeWidget is
 * added, as it makes the layout.
 */
#include "home/homelayoutwidget.h"

#include "core/context/contexttask.h"
#include "home/homewidget.h"

#include <QVBoxLayout>

#include <algorithm>

HomeLayoutWidget::HomeLayoutWidget(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMouseTracking(true);
    // Made without a parent; adding it to the layout hands it to widget_bottom, which then owns
    // it.
    m_homeWidget = new HomeWidget();
    m_verticalLayoutWidget->addWidget(m_homeWidget);

    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigCourseListByChapterID, this, &HomeLayoutWidget::slotCourseListByChapterID);
    connect(context, &ContextTask::sigSynchronousTutorCourseList, this,
            &HomeLayoutWidget::slotSynchronousTutorCourseList);
    connect(context, &ContextTask::sigLoadGradeKnowledge, this, &HomeLayoutWidget::sigLoadGradeKnowledge);
    connect(this, &HomeLayoutWidget::sigUserInfo, m_homeWidget, &HomeWidget::slotUserInfo);
    // A lambda, because the slot has a fourth parameter that the signal lacks; a call with three
    // arguments uses its default, a pointer to the slot could not.
    connect(this, &HomeLayoutWidget::sigUserBrowseRecord, m_homeWidget,
            [this](int plateId, int gradeId, int knowledgeId) {
                m_homeWidget->slotUserBrowseRecord(plateId, gradeId, knowledgeId);
            });
    connect(m_homeWidget, &HomeWidget::sigGetUserGradeKnowledge, this, &HomeLayoutWidget::slotGetUserGradeKnowledge);
    connect(this, &HomeLayoutWidget::sigLoadGradeKnowledge, m_homeWidget, &HomeWidget::slotLoadGradeKnowledge);
    connect(m_homeWidget, &HomeWidget::sigReceiveCourseInfoByWeb, this, &HomeLayoutWidget::slotCourseListClicked);
    connect(m_homeWidget, &HomeWidget::sigReceiveYGCourseInfoByWeb, this, &HomeLayoutWidget::slotYGCourseListClicked);
    connect(this, &HomeLayoutWidget::sigOpenWebViewUrl, m_homeWidget, &HomeWidget::slotOpenWebViewUrl);
    connect(m_homeWidget, &HomeWidget::sigQRcodeContent, this, &HomeLayoutWidget::sigQRcodeContent);
    connect(this, &HomeLayoutWidget::sigReloadQRcode, m_homeWidget, &HomeWidget::slotReloadQRcode);
    connect(this, &HomeLayoutWidget::sigLoadMyBuyWeb, m_homeWidget, &HomeWidget::slotLoadMyBuyWeb);
    connect(m_homeWidget, &HomeWidget::sigPlayerPause, this, &HomeLayoutWidget::sigPlayerPause);
    connect(this, &HomeLayoutWidget::sigWebPlayerPause, m_homeWidget, &HomeWidget::slotSendWebPlayerPause);
    connect(m_homeWidget, &HomeWidget::sigFalseCode, this, &HomeLayoutWidget::sigFalseCode);
}

void HomeLayoutWidget::buildForm()
{
    setObjectName(QStringLiteral("HomeLayoutWidget"));
    resize(525, 338);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_bottom"));
    outer->addWidget(bottom);
    auto* inner = new QVBoxLayout(bottom);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_verticalLayoutWidget = new QVBoxLayout();
    m_verticalLayoutWidget->setObjectName(QStringLiteral("verticalLayout_widget"));
    m_verticalLayoutWidget->setSpacing(0);
    inner->addLayout(m_verticalLayoutWidget);
}

void HomeLayoutWidget::loadHomePage()
{
    m_homeWidget->loadHomePage();
}

void HomeLayoutWidget::openCourseDetails(int plateId, int courseId)
{
    m_homeWidget->openCourseDetails(plateId, courseId);
}

void HomeLayoutWidget::setUserId(QString userId)
{
    m_homeWidget->setUserId(userId);
}

void HomeLayoutWidget::setVersion(QString version)
{
    m_homeWidget->setVersion(version);
}

QStringList HomeLayoutWidget::getUserBrowseRecord() const
{
    return m_homeWidget->getUserBrowseRecord();
}

void HomeLayoutWidget::showEvent(QShowEvent* event)
{
    m_homeWidget->slotSendUserSelectInfoToWeb();
    QWidget::showEvent(event);
}

void HomeLayoutWidget::slotSearchStart(QString text)
{
    // Comes first: it notes which area is visible before the search and switches the layout, and
    // only then is the page changed.
    m_homeWidget->setSearchMode(!text.isEmpty());
    m_homeWidget->slotSendUserSearchInfoToWeb(text);
}

void HomeLayoutWidget::slotButtonUpdateClicked()
{
    m_homeWidget->slotSendUserSelectInfoToWeb();
}

void HomeLayoutWidget::keepChoice(const QString& courseId, const QString& chapterId, const QString& plateId,
                                  const QString& gradeId)
{
    m_clickedCourseId = courseId;
    m_clickedChapterId = chapterId;
    m_clickedPlateId = plateId;
    m_clickedGradeId = gradeId;
}

void HomeLayoutWidget::slotCourseListClicked(QString courseId, QString chapterId, QString plateId, QString gradeId)
{
    keepChoice(courseId, chapterId, plateId, gradeId);
    // The list that fits the plate.
    switch (plateId.toInt()) {
    // Example: plate "5" asks for the dictation list, "10" for the experts list, which takes the
    // grade and not the plate. Text that is no number becomes 0 and reaches the default: no
    // request goes out, yet sigHomeCourseItemClicked is still emitted.
    case 4:
    case 5:
    case 8:
        ContextTask::getDictationCourseList(courseId, chapterId, plateId, 0);
        break;
    case 10:
        ContextTask::getExpertsList(courseId, chapterId, gradeId, 0);
        break;
    case 1:
        ContextTask::getCourseListByChapterId(courseId, chapterId, plateId, gradeId, 0);
        break;
    case 2:
    case 3:
    case 14:
    case 17:
        ContextTask::getCourseListByChapterId(courseId, chapterId, plateId, gradeId, 1);
        break;
    default:
        break;
    }
    emit sigHomeCourseItemClicked();
}

void HomeLayoutWidget::slotYGCourseListClicked(QString courseId, QString chapterId, QString plateId, QString gradeId)
{
    // Kept in the same fields as an ordinary choice, so updateCourseList repeats it through the
    // plate switch, not through this request.
    keepChoice(courseId, chapterId, plateId, gradeId);
    ContextTask::getShoppingCourseInfo(courseId, chapterId, QStringLiteral("1"));
    emit sigHomeCourseItemClicked();
}

void HomeLayoutWidget::updateCourseList(QString courseId)
{
    // No plate kept means no choice to repeat.
    if (m_clickedPlateId.isEmpty())
        return;
    // A given id replaces the kept one: after course 12, updating with "15" asks for 15, and a
    // later empty update asks for 15 again.
    slotCourseListClicked(courseId.isEmpty() ? m_clickedCourseId : courseId, m_clickedChapterId, m_clickedPlateId,
                          m_clickedGradeId);
}

void HomeLayoutWidget::slotCourseListByChapterID(bool ok, QString id, QStringList list)
{
    // A failed answer empties the kept ids, while the listeners get the list as it came.
    m_courseIdList = ok ? list : QStringList();
    emit sigCourseListByChapterID(ok, id, list);
}

void HomeLayoutWidget::slotSynchronousTutorCourseList(bool ok, QString id, QList<QMultiHash<QString, QString>> list)
{
    m_courseIdList.clear();
    if (ok) {
        for (const QMultiHash<QString, QString>& entry : list) {
            // guidanceId wins over id, and an entry with neither adds nothing.
            if (entry.contains(QStringLiteral("guidanceId"))) {
                m_courseIdList.append(entry.value(QStringLiteral("guidanceId")));
            } else if (entry.contains(QStringLiteral("id"))) {
                // QMultiHash lists the values of a key newest first.
                QStringList ids = entry.values(QStringLiteral("id"));
                // Ids inserted as 7, 8, 9 come out as 9, 8, 7; reversing restores 7, 8, 9.
                std::reverse(ids.begin(), ids.end());
                m_courseIdList.append(ids);
            }
        }
    }
    emit sigSynchronousTutorCourseList(ok, id, list);
}

void HomeLayoutWidget::slotGetUserGradeKnowledge(int learnStageId)
{
    ContextTask::loadGradeKnowledge(learnStageId, true);
    const QStringList record = ContextTask::getUserBrowseRecord();
    int plate = 0;
    int grade = 0;
    int knowledge = 0;
    // A record from another learning stage than the pupil's is not restored.
    if (record.size() >= 3 && HomeWidget::isGradeInStage(record.at(1).toInt(), learnStageId)) {
        // All three or none, and the size test above is what allows these reads. Record 3, 8, 2 is
        // restored for stage 2, since grade 8 lies in 7 to 9; for stage 1 the zeros stand.
        plate = record.at(0).toInt();
        grade = record.at(1).toInt();
        knowledge = record.at(2).toInt();
    }
    // Emitted even with zeros, since this signal is what makes HomeWidget select a plate.
    emit sigUserBrowseRecord(plate, grade, knowledge);
}
