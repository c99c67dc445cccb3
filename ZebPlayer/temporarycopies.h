#pragma once

#include <QString>

// The plain copies of cached lessons that the program itself made for playing. The engine
// deletes a file it has played only when it is registered here; every other file is left alone.
class TemporaryCopies
{
public:
    static void registerCopy(const QString& path);
    static void unregisterCopy(const QString& path);
    static bool isRegistered(const QString& path);
    // Removes the file and its registration when it is registered; true when it was.
    static bool removeIfRegistered(const QString& path);

private:
    static QString key(const QString& path);
};

// Removes the file if it exists; no result, no report. A URL is never an existing file.
void removeFileIfExists(const QString& path);
