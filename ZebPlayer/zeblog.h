#pragma once

#include <QDebug>
#include <QLatin1String>
#include <QString>

// Log lines of the playback engine carry the source file, line and function in front.
namespace zeblog {
constexpr const char* baseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            base = p + 1;
    }
    return base;
}

inline QString prefix(const char* file, int line, const char* func)
{
    return QStringLiteral("[FILE:%1,LINE%2,FUNC%3]")
        .arg(QLatin1String(baseName(file)))
        .arg(line)
        .arg(QLatin1String(func));
}

// FFmpeg's message for an error code, or the C library's message for the negated code.
QString errorText(int code);
} // namespace zeblog

#define ZLOG qDebug().noquote() << zeblog::prefix(__FILE__, __LINE__, __func__)
