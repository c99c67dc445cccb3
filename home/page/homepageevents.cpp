/*
 * Constructs the signal carrier; moc generates the bodies of its signals.
 */
#include "home/page/homepageevents.h"

HomePageEvents::HomePageEvents(QObject* parent)
    : QObject(parent)
{
}
