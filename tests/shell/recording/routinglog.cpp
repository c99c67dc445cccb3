/*
 * Keeps one process-wide list of call texts that grows with note() until clear() empties it.
 */
#include "tests/shell/recording/routinglog.h"

namespace {
QStringList recorded;
}

void RoutingLog::note(const QString& call)
{
    recorded << call;
}

QStringList RoutingLog::calls()
{
    return recorded;
}

QStringList RoutingLog::callsOf(const QString& className)
{
    QStringList calls;
    // Including the "::" keeps a class whose name merely begins the same from matching;
    // "PlayerWidget::pausePlayer()" comes back as "pausePlayer()".
    const QString prefix = className + QStringLiteral("::");
    for (const QString& call : recorded) {
        if (call.startsWith(prefix))
            calls << call.mid(prefix.size());
    }
    return calls;
}

void RoutingLog::clear()
{
    recorded.clear();
}

QString RoutingLog::list(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QLatin1Char('|')) + QLatin1Char(']');
}
