#pragma once

#include <QString>

// Where the client keeps its files. Every folder text ends with "/".
//  Documents + "/Jorv Files/":  data/ (database), cacheFiles/ (offline lessons), tempFiles/ with
//  audioCache/, videoCache/, picCache/, docCache/ and oneShot/ (one-shot downloads).
//  Application folder (or the per-user data folder when the application folder is not writable):
//  dmpFiles/, download/, marketcache/. The application folder itself is where config.ini and
//  switch.ini are read.
class StoragePaths
{
public:
    static QString documentsRoot();   // Documents + "/Jorv Files/"
    static QString dataDir();
    static QString cacheFilesDir();
    static QString tempFilesDir();
    static QString audioCacheDir();
    static QString videoCacheDir();
    static QString picCacheDir();
    static QString docCacheDir();
    static QString oneShotDir();      // the one-shot download folder, cleared at start-up

    static QString applicationDir();  // where the program file lives (config.ini, switch.ini)
    static QString writableAppDir();  // applicationDir() when writable, else the per-user data folder
    static QString dumpDir();
    static QString downloadDir();
    static QString marketCacheDir();

    // Tests point the application folder elsewhere; an empty text restores the real one.
    static void setApplicationDirForTesting(const QString& dir);
};
