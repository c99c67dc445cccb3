// Wiring of the task pool's reply signals to the context: a slot of the context where the reply
// changes the context's state, or straight through to the context signal of the same name. The
// order matters: the receivers of one pool signal run in the order their connections were made.
#include "core/context/contexttask.h"

#include "api/taskpool.h"

// Makes the context's task pool and subscribes the context to its replies; it sends no request
// itself. Some replies go to a slot, which may update maps or the database before it emits a
// context signal, and the others are re-emitted as they arrive. The connections use Qt's default
// type: a receiver runs at once when the signal is emitted on the context's thread, and through
// that thread's event loop otherwise. A second call would replace taskPool and make a second set
// of connections.
void ContextTask::connectTaskPool()
{
    // This function posts nothing, so the connections below are in place before its caller can
    // send a first request. Qt does not keep a signal for receivers that connect later.
    taskPool = new TaskPool();
    TaskPool* pool = taskPool;

    connect(pool, &TaskPool::sigLoginReply, this, &ContextTask::slotLoginReplay);
    connect(pool, &TaskPool::sigGetImagecode, this, &ContextTask::slotGetImageCode);
    connect(pool, &TaskPool::sigImageCodeReply, this, &ContextTask::slotImageCodeReply);
    connect(pool, &TaskPool::sigLogoutReply, this, &ContextTask::slotLogoutReplay);
    connect(pool, &TaskPool::sigLoadTodayLearnListReply, this, &ContextTask::slotLoadTodayLearnListReply);
    connect(pool, &TaskPool::sigLoadSevenDayLearnReply, this, &ContextTask::slotLoadSevenDayLearnReply);
    // This slot takes the uploaded days out of learnTimeMap and the database; without the
    // connection they would stay in both after a successful upload.
    connect(pool, &TaskPool::sigUpdateTodayLearnReply, this, &ContextTask::slotUpdateTodayLearnReply);
    // loadTodayTime() also calls this slot directly with the total held in memory, so sigTodayTime
    // does not always stem from a pool reply.
    connect(pool, &TaskPool::sigLoadTodayTimeReply, this, &ContextTask::slotLoadTodayTimeReply);
    connect(pool, &TaskPool::sigGetCourseUrl, this, &ContextTask::slotGetCourseUrl);
    connect(pool, &TaskPool::sigGetCourseDownUrl, this, &ContextTask::slotGetCourseDownUrl);
    connect(pool, &TaskPool::sigLoadUserInfoReply, this, &ContextTask::slotLoadUserInfoReply);
    connect(pool, &TaskPool::sigVersionControlReply, this, &ContextTask::slotVersionControlReply);
    connect(pool, &TaskPool::sigPrivacyVersionReply, this, &ContextTask::slotPrivacyVersionReply);
    connect(pool, &TaskPool::sigVersionUpdateReply, this, &ContextTask::sigVersionUpdate);
    connect(pool, &TaskPool::sigOpenWebUrlReply, this, &ContextTask::slotOpenWebUrlReply);
    connect(pool, &TaskPool::sigOpenWebViewUrlReply, this, &ContextTask::slotOpenWebViewUrlReply);
    connect(pool, &TaskPool::sigGetCourseWare, this, &ContextTask::slotGetCourseWare);
    connect(pool, &TaskPool::sigGetCourseListByChapterId, this, &ContextTask::slotGetCourseListByChapterId);
    connect(pool, &TaskPool::sigSynchronousTutorCourseList, this, &ContextTask::slotSynchronousTutorCourseList);
    connect(pool, &TaskPool::sigGetDictationCourseListById, this, &ContextTask::slotGetDictationCourseListById);
    connect(pool, &TaskPool::sigDealCacheDownFinished, this, &ContextTask::sigDealCacheDownFinished);
    connect(pool, &TaskPool::sigFalseCode, this, &ContextTask::sigFalseCode);
    // Second receiver of sigGetCourseWare: slotGetCourseWare is connected above and so runs first.
    // Moved ahead of it, this relay would tell outside receivers before the slot has handled the
    // reply.
    connect(pool, &TaskPool::sigGetCourseWare, this, &ContextTask::sigGetCourseWare);
    connect(pool, &TaskPool::sigLoadGradeKnowledge, this, &ContextTask::sigLoadGradeKnowledge);
    connect(pool, &TaskPool::sigDeleteTodayLearnCourseReply, this, &ContextTask::sigDeleteTodayLearnCourseReply);
    connect(pool, &TaskPool::sigSaveAsUpdateProgress, this, &ContextTask::sigSaveAsUpdateProgress);
    connect(pool, &TaskPool::sigSaveAsDownloadResult, this, &ContextTask::sigSaveAsDownloadResult);
    connect(pool, &TaskPool::sigGetOrderReply, this, &ContextTask::sigGetOrderReply);
    connect(pool, &TaskPool::sigGetQRcodeContentReply, this, &ContextTask::sigGetQRcodeContentReply);
    connect(pool, &TaskPool::sigQueryOrderStateReply, this, &ContextTask::sigQueryOrderStateReply);
    connect(pool, &TaskPool::sigJingPinOnOff, this, &ContextTask::sigJingPinOnOff);
    // Order counts only between connections of one signal, so this slot may follow the relays.
    connect(pool, &TaskPool::sigLoadClassList, this, &ContextTask::slotLoadClassList);
    connect(pool, &TaskPool::sigLoadClassWorkList, this, &ContextTask::slotLoadClassWorkList);
    connect(pool, &TaskPool::sigLoadClassWorkDetailList, this, &ContextTask::slotLoadClassWorkDetailList);
    connect(pool, &TaskPool::sigSubmitClassWork, this, &ContextTask::slotSubmitClassWork);
    connect(pool, &TaskPool::sigLoadUserMemberInfo, this, &ContextTask::slotLoadUserMemberInfo);
    connect(pool, &TaskPool::sigGetCacheEndDate, this, &ContextTask::slotGetCacheEndDate);
    connect(pool, &TaskPool::sigLoadCategoryDataByGK, this, &ContextTask::sigLoadCategoryDataByGK);
    connect(pool, &TaskPool::sigLoadMarketInfo, this, &ContextTask::sigLoadMarketInfo);
}
