#include "ZebPlayer/audiothread.h"

#include <SDL2/SDL.h>

#include "ZebPlayer/playerthread.h"
#include "ZebPlayer/zeblog.h"

AudioThread::AudioThread(PlayerThread* engine)
    : m_engine(engine)
{
}

bool AudioThread::watchesDevices()
{
    return false;
}

void AudioThread::run()
{
    // SDL keeps per-thread data (its error text) that it frees itself only in threads it made;
    // this thread is Qt's, so it hands that data back on every way out.
    struct SdlThreadData { ~SdlThreadData() { SDL_TLSCleanup(); } } sdlThreadData;
    while (m_engine && !m_engine->isQuitRequested()) {
        const int count = SDL_GetNumAudioDevices(0);
        if (count != m_lastCount) {
            if (count == -1) {
                ZLOG << "Driver can't detect specific devices.";
            } else if (count == 0) {
                ZLOG << "No devices found.";
            } else {
                for (int i = 0; i < count; ++i) {
                    const char* name = SDL_GetAudioDeviceName(i, 0);
                    if (name)
                        ZLOG << QStringLiteral("%1:").arg(i) << QString::fromUtf8(name);
                    else
                        ZLOG << i << "Error:" << SDL_GetError();
                }
                if (m_lastCount != 0) {
                    ZLOG << "reStartAudio";
                    m_engine->reStartAudio();
                }
                m_lastCount = count;
            }
        }
        msleep(500);
    }
    ZLOG << "Audio Thread quit";
    ZLOG << "Audio Thread end";
}
