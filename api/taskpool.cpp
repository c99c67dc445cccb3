/*
 * Runs API requests in the background: addTask() wraps a type and its arguments in a Task, which
 * the pool starts when a thread is free.
 */
#include "api/taskpool.h"

#include "api/task.h"

#include <QMetaType>

TaskPool::TaskPool()
    : QObject(nullptr)
{
    registerMetaTypes();
    m_pool.setMaxThreadCount(kMaxThreads);
}

TaskPool::~TaskPool()
{
    // Blocks until the queued and running tasks have ended, since each holds a pointer to this
    // object.
    m_pool.waitForDone();
}

void TaskPool::registerMetaTypes()
{
    qRegisterMetaType<QList<QStringList>>("QList<QStringList>");
    qRegisterMetaType<QList<QMap<QString, QString>>>("taskMapList");
    qRegisterMetaType<QMap<QString, QString>>("taskStringMap");
    qRegisterMetaType<QMap<QString, QStringList>>("taskMapStringList");
    // The normalised names too, so that either spelling matches in a connection.
    qRegisterMetaType<QList<QMap<QString, QString>>>();
    qRegisterMetaType<QMap<QString, QString>>();
    qRegisterMetaType<QMap<QString, QStringList>>();
}

void TaskPool::addTask(int type, QStringList args)
{
    auto* task = new Task(this);
    task->setType(type);
    task->setArguments(std::move(args));
    m_pool.start(task, 0);
}
