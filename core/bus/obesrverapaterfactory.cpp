/*
 * Gives out parentless adapters through one shared factory, whose first creation the language
 * makes thread-safe.
 */
#include "core/bus/obesrverapaterfactory.h"

#include "core/bus/obesrverapater.h"

obesrverApaterFactory* obesrverApaterFactory::instance()
{
    static obesrverApaterFactory* const factory = new obesrverApaterFactory;
    return factory;
}

obesrverApater* obesrverApaterFactory::createApater() const
{
    return new obesrverApater;
}
