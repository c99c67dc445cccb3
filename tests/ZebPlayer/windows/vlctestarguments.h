#pragma once

#include <QStringList>

// libvlc under the test run's virtual X server: no sound device, no screensaver service, no
// hardware decoding, no console chatter.
inline QStringList vlcTestArguments()
{
    return {QStringLiteral("--aout=dummy"), QStringLiteral("--no-disable-screensaver"),
            QStringLiteral("--avcodec-hw=none"), QStringLiteral("--quiet")};
}
