#pragma once

#include <QObject>

// The adapter of one subscription on the notification bus: its only signal is connected to the
// subscriber's slot, and the bus emits it to notify that subscriber.
class obesrverApater : public QObject
{
    Q_OBJECT
public:
    explicit obesrverApater(QObject* parent = nullptr);

signals:
    void notify();
};
