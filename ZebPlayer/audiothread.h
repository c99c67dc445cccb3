#pragma once

#include <QThread>

class PlayerThread;

// Watches the number of playback devices and has the engine reopen its device when it changes.
// Only the Windows 8 family needed it; on this platform SDL follows device changes itself, so
// the engine never starts it (watchesDevices() is false).
class AudioThread : public QThread
{
    Q_OBJECT
public:
    explicit AudioThread(PlayerThread* engine);

    // Whether the read thread runs a watcher here, and whether the device choice follows the
    // headphone/speaker rule of that family.
    static bool watchesDevices();

protected:
    void run() override;

private:
    PlayerThread* m_engine;
    int m_lastCount = 0;
};
