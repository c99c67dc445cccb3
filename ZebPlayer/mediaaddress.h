#pragma once

#include <QByteArray>
#include <QString>

// What the engine hands to FFmpeg for a play path: only local files, http and https are opened.
struct MediaAddress
{
    bool accepted = false; // false: the address names another protocol and is refused
    bool network = false;  // http or https
    QByteArray url;        // the address in FFmpeg's form (local files as "file:" + path)
    QByteArray protocolWhitelist; // FFmpeg's "protocol_whitelist" for the open

    static MediaAddress resolve(const QString& path);
};
