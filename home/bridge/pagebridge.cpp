#include "home/bridge/pagebridge.h"

#include <QEvent>

PageBridge::PageBridge(QObject* parent)
    : QObject(parent)
{
}

bool PageBridge::event(QEvent* event)
{
    // Only a page asks for this (the program never deletes a bridge later): ignore it.
    if (event->type() == QEvent::DeferredDelete)
        return true;
    return QObject::event(event);
}
