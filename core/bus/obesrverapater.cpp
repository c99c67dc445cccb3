/*
 * Hands the optional parent to QObject, which then deletes the adapter with it.
 */
#include "core/bus/obesrverapater.h"

obesrverApater::obesrverApater(QObject* parent)
    : QObject(parent)
{
}
