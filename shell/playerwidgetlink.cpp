/*
 * Forwards each call unchanged to the lesson window, with no null check, so the link must be built
 * with a real window.
 */
#include "shell/playerwidgetlink.h"

#include "lesson/playerwidget.h"

PlayerWidgetLink::PlayerWidgetLink(PlayerWidget* playerWidget)
    : QObject(playerWidget)
    , m_playerWidget(playerWidget)
{
}

bool PlayerWidgetLink::isCacheList() const
{
    return m_playerWidget->isCacheList();
}

int PlayerWidgetLink::playerState() const
{
    return m_playerWidget->playerState();
}

void PlayerWidgetLink::stopPlaying(bool clearList)
{
    m_playerWidget->stopPlaying(clearList);
}
