#pragma once

#include <QString>

// Writes a small crash report "<uuid>.dmp" into a folder when the process dies from a fatal
// signal (SEGV, ABRT, BUS, FPE, ILL) or an uncaught C++ exception, then lets the process die as
// it would have. The report holds the signal and a backtrace; everything done inside the signal
// handler is async-signal-safe (the folder path is prepared at install time).
class CrashHandler
{
public:
    // Installs the handlers; the folder is created when missing. Returns false when the folder
    // cannot be created or the handlers cannot be installed. Installing again replaces the folder.
    static bool install(const QString& dumpDir);
    // Puts the default signal dispositions back.
    static void uninstall();
    static QString dumpDirectory();
    static bool isInstalled();
};
