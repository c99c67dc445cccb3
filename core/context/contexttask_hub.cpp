// Wiring of the task pool's reply signals to the context: a slot of the context where the reply
// changes the context's state, or straight through to the context signal of the same name.
#include "core/context/contexttask.h"

#include "api/taskpool.h"

void ContextTask::connectTaskPool()
{
    taskPool = new TaskPool();
    TaskPool* pool = taskPool;

    // The text form names the pool's arguments by their registered type names and the slots'
    // arguments by the full types; the registrations in TaskPool's constructor make them match.
    connect(pool, SIGNAL(sigLoginReply(bool,QString,QString)), this, SLOT(slotLoginReplay(bool,QString,QString)));
    connect(pool, SIGNAL(sigGetImagecode(bool,QString,QString)), this, SLOT(slotGetImageCode(bool,QString,QString)));
    connect(pool, SIGNAL(sigImageCodeReply(bool,QString,QString)), this, SLOT(slotImageCodeReply(bool,QString,QString)));
    connect(pool, SIGNAL(sigLogoutReply(bool,QString)), this, SLOT(slotLogoutReplay(bool,QString)));
    connect(pool, SIGNAL(sigLoadTodayLearnListReply(bool,QString,taskMapList)), this,
            SLOT(slotLoadTodayLearnListReply(bool,QString,QList<QMap<QString,QString> >)));
    connect(pool, SIGNAL(sigLoadSevenDayLearnReply(bool,QString,taskMapList)), this,
            SLOT(slotLoadSevenDayLearnReply(bool,QString,QList<QMap<QString,QString> >)));
    connect(pool, SIGNAL(sigUpdateTodayLearnReply(bool,QString,QString)), this,
            SLOT(slotUpdateTodayLearnReply(bool,QString,QString)));
    connect(pool, SIGNAL(sigLoadTodayTimeReply(bool,QString,QString)), this,
            SLOT(slotLoadTodayTimeReply(bool,QString,QString)));
    connect(pool, SIGNAL(sigGetCourseUrl(bool,QStringList)), this, SLOT(slotGetCourseUrl(bool,QStringList)));
    connect(pool, SIGNAL(sigGetCourseDownUrl(bool,QStringList,int)), this, SLOT(slotGetCourseDownUrl(bool,QStringList,int)));
    connect(pool, SIGNAL(sigLoadUserInfoReply(bool,QString,taskStringMap)), this,
            SLOT(slotLoadUserInfoReply(bool,QString,QMap<QString,QString>)));
    connect(pool, SIGNAL(sigVersionControlReply(bool,QString,taskStringMap)), this,
            SLOT(slotVersionControlReply(bool,QString,QMap<QString,QString>)));
    connect(pool, SIGNAL(sigPrivacyVersionReply(bool,QString)), this, SLOT(slotPrivacyVersionReply(bool,QString)));
    connect(pool, SIGNAL(sigVersionUpdateReply(bool,QString,taskStringMap)), this,
            SIGNAL(sigVersionUpdate(bool,QString,QMap<QString,QString>)));
    connect(pool, SIGNAL(sigOpenWebUrlReply(bool,QString,QString)), this, SLOT(slotOpenWebUrlReply(bool,QString,QString)));
    connect(pool, SIGNAL(sigOpenWebViewUrlReply(bool,QString,QString)), this,
            SLOT(slotOpenWebViewUrlReply(bool,QString,QString)));
    connect(pool, SIGNAL(sigGetCourseWare(bool,int,QString,QString)), this, SLOT(slotGetCourseWare(bool,int,QString,QString)));
    connect(pool, SIGNAL(sigGetCourseListByChapterId(bool,QString,taskMapList,int)), this,
            SLOT(slotGetCourseListByChapterId(bool,QString,QList<QMap<QString,QString> >,int)));
    connect(pool, SIGNAL(sigSynchronousTutorCourseList(bool,QString,taskMapList,taskMapList,int)), this,
            SLOT(slotSynchronousTutorCourseList(bool,QString,QList<QMap<QString,QString> >,QList<QMap<QString,QString> >,int)));
    connect(pool, SIGNAL(sigGetDictationCourseListById(bool,QString,taskMapList)), this,
            SLOT(slotGetDictationCourseListById(bool,QString,QList<QMap<QString,QString> >)));
    connect(pool, &TaskPool::sigDealCacheDownFinished, this, &ContextTask::sigDealCacheDownFinished);
    connect(pool, &TaskPool::sigFalseCode, this, &ContextTask::sigFalseCode);
    connect(pool, &TaskPool::sigGetCourseWare, this, &ContextTask::sigGetCourseWare);
    connect(pool, &TaskPool::sigLoadGradeKnowledge, this, &ContextTask::sigLoadGradeKnowledge);
    connect(pool, &TaskPool::sigDeleteTodayLearnCourseReply, this, &ContextTask::sigDeleteTodayLearnCourseReply);
    connect(pool, &TaskPool::sigSaveAsUpdateProgress, this, &ContextTask::sigSaveAsUpdateProgress);
    connect(pool, &TaskPool::sigSaveAsDownloadResult, this, &ContextTask::sigSaveAsDownloadResult);
    connect(pool, &TaskPool::sigGetOrderReply, this, &ContextTask::sigGetOrderReply);
    connect(pool, &TaskPool::sigGetQRcodeContentReply, this, &ContextTask::sigGetQRcodeContentReply);
    connect(pool, &TaskPool::sigQueryOrderStateReply, this, &ContextTask::sigQueryOrderStateReply);
    connect(pool, &TaskPool::sigJingPinOnOff, this, &ContextTask::sigJingPinOnOff);
    connect(pool, SIGNAL(sigLoadClassList(bool,QString,taskMapList)), this,
            SLOT(slotLoadClassList(bool,QString,QList<QMap<QString,QString> >)));
    connect(pool, &TaskPool::sigLoadClassWorkList, this, &ContextTask::slotLoadClassWorkList);
    connect(pool, SIGNAL(sigLoadClassWorkDetailList(bool,QString,QString,taskMapList)), this,
            SLOT(slotLoadClassWorkDetailList(bool,QString,QString,taskMapList)));
    connect(pool, &TaskPool::sigSubmitClassWork, this, &ContextTask::slotSubmitClassWork);
    connect(pool, SIGNAL(sigLoadUserMemberInfo(bool,QString,bool,taskMapList)), this,
            SLOT(slotLoadUserMemberInfo(bool,QString,bool,taskMapList)));
    connect(pool, SIGNAL(sigGetCacheEndDate(bool,QStringList)), this, SLOT(slotGetCacheEndDate(bool,QStringList)));
    connect(pool, SIGNAL(sigLoadCategoryDataByGK(bool,taskStringMap)), this, SIGNAL(sigLoadCategoryDataByGK(bool,taskStringMap)));
    connect(pool, SIGNAL(sigLoadMarketInfo(QVariantMap)), this, SIGNAL(sigLoadMarketInfo(QVariantMap)));
}

// Nothing connects a source to this slot; it exists for the hub's completeness.
void ContextTask::slotHttpTimeout()
{
    emit sigHttpTimeout();
}
