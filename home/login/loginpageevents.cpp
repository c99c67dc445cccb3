/*
 * Carries signals only; LoginPageBridge checks the data and emits them.
 */
#include "home/login/loginpageevents.h"

LoginPageEvents::LoginPageEvents(QObject* parent)
    : QObject(parent)
{
}
