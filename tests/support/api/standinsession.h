#pragma once

#include <QString>
#include <QStringList>

class TaskPool;

// Signs a user in on both ends: the stand-in accepts `uid`/`ak`/`sk` in `scope`, and HttpFunc
// signs the following requests with them. False when the stand-in did not take the keys (then
// HttpFunc is left as it was).
bool signInOnStandIn(const QString& scope, const QString& uid, const QString& ak, const QString& sk);

// Adds one task of `type` to `pool`, with the scope's API base put before `args`, waits until the
// stand-in has recorded `requests` requests of the scope (at most `ms`) and every task of the
// pool has ended (at most `ms` again), then delivers what the tasks queued. True when both
// happened and the stand-in saw exactly `requests` requests.
bool runTaskAgainstStandIn(TaskPool& pool, const QString& scope, int type, const QStringList& args,
                           int requests, int ms = 20000);
