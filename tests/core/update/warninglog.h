#pragma once

#include <QStringList>

// Records what the updater link would tell the user, as "<title>: <text>" with " (question)"
// when it is put as a yes/no question, for as long as the object lives.
class WarningLog
{
public:
    WarningLog();
    ~WarningLog();

    QStringList entries() const;
};
