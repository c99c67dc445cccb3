#include "learning/learnsection.h"

LearnSection::LearnSection(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LearnSection"));
}

QStringList LearnSection::getTodayLearnList() const
{
    return {};
}

QStringList LearnSection::getCacheList() const
{
    return {};
}

QStringList LearnSection::getClassWorkList() const
{
    return {};
}

void LearnSection::restorePage() {}

void LearnSection::setPlayerWidget(PlayerWidget* playerWidget)
{
    m_playerWidget = playerWidget;
}

void LearnSection::showCachePage() {}

void LearnSection::slotButtonCloseClicked() {}

void LearnSection::slotButtonUpdateClicked() {}

void LearnSection::slotDeleteCacheById(QString lessonId)
{
    Q_UNUSED(lessonId)
}

void LearnSection::slotCacheDownButtonClicked(QStringList lessonIds)
{
    Q_UNUSED(lessonIds)
}

void LearnSection::slotStartPlaying() {}

void LearnSection::slotLogOutWidget() {}

void LearnSection::slotShowWidget() {}
