#pragma once

#include "api/apitypes.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVariantMap>

// Owner of the API worker pool (at most 5 threads) and of every reply signal. Tasks queue their
// results on the pool, so the signals are emitted on the thread the pool lives on (the GUI thread).
class TaskPool : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxThreads = 5;

    TaskPool();
    ~TaskPool() override;

    // Creates a task of the given type with a copy of the arguments and hands it to the worker
    // pool; returns at once. Callable from any thread.
    void addTask(int type, QStringList args);

    QThreadPool* threadPool() { return &m_pool; }

    // Registers the reply payload types under their typedef names; done by the constructor and
    // safe to call again.
    static void registerMetaTypes();

signals:
    void sigHttpTimeOut(QString);
    void sigLoginReply(bool, QString, QString);
    void sigImageCodeReply(bool, QString, QString);
    void sigLogoutReply(bool, QString);
    void sigLoadTodayLearnListReply(bool, QString, taskMapList);
    void sigDeleteTodayLearnCourseReply(bool, QString);
    void sigLoadSevenDayLearnReply(bool, QString, taskMapList);
    void sigLoadTodayTimeReply(bool, QString, QString);
    void sigLoadUserInfoReply(bool, QString, taskStringMap);
    void sigUpdateTodayLearnReply(bool, QString, QString);
    void sigGetCourseUrl(bool, QStringList);
    void sigGetCourseDownUrl(bool, QStringList, int);
    void sigVersionControlReply(bool, QString, taskStringMap);
    void sigPrivacyVersionReply(bool, QString);
    void sigVersionUpdateReply(bool, QString, taskStringMap);
    void sigOpenWebUrlReply(bool, QString, QString);
    void sigOpenWebViewUrlReply(bool, QString, QString);
    void sigDealCacheDownFinished(bool, QString);
    void sigGetCourseWare(bool, int, QString, QString);
    void sigGetCourseListByChapterId(bool, QString, taskMapList, int);
    void sigSynchronousTutorCourseList(bool, QString, taskMapList, taskMapList, int);
    void sigGetDictationCourseListById(bool, QString, taskMapList);
    void sigGetExpertForumCourseListById(bool, QString, taskMapList);
    void sigLoadGradeKnowledge(bool, QString, taskMapStringList);
    void sigFalseCode(int);
    void sigGetImagecode(bool, QString, QString);
    void sigSaveAsUpdateProgress(qlonglong, qlonglong);
    void sigSaveAsDownloadResult(qlonglong);
    void sigGetOrderReply(bool, QString, bool);
    void sigGetQRcodeContentReply(bool, QString, QString, QString);
    // Whether the trade is paid, and the trade number asked about.
    void sigQueryOrderStateReply(bool, QString);
    void sigJingPinOnOff(QString);
    void sigLoadClassList(bool, QString, taskMapList);
    void sigLoadClassWorkList(bool, QString, QStringList, taskMapList);
    void sigLoadClassWorkDetailList(bool, QString, QString, taskMapList);
    void sigSubmitClassWork(bool, QString);
    void sigLoadUserMemberInfo(bool, QString, bool, taskMapList);
    void sigGetCacheEndDate(bool, QStringList);
    void sigLoadCategoryDataByGK(bool, taskStringMap);
    void sigLoadMarketInfo(QVariantMap map);
    void sigLearnDetailStatistics(bool, QString);

private:
    QThreadPool m_pool;
};
