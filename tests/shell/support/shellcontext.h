#pragma once

#include <QString>
#include <QStringList>

// The application context as the shell's tests use it: started once from a temporary
// application folder, then pointed at one stand-in scope at a time (its API, its three web sites),
// at a time server and at an updater program of the test's choice.
class ShellContext
{
public:
    // Writes config.ini into `appDir`, makes it the application folder and starts the context.
    static bool start(const QString& appDir);

    // The scope's API base and its sites ("passport", "desktop", "usercenter", "foreign"), each
    // site's base ending with "/".
    static void useScope(const QString& scope);
    static QString siteBase(const QString& scope, const QString& site);
    static void setTimeServer(const QString& host, int port);
    static void setUpdaterPath(const QString& path);
    static void setWebInspector(bool enabled);
    // The OS profile config.ini would give ("modern", "legacy", "legacy-xp"); windows made after
    // the call read it.
    static void setOsProfile(const QString& profile);

    // Signs `phone` in with its password on the current scope, as the login page's sign-in does;
    // true once the context has answered the login with success (at most 20 s).
    static bool signIn(const QString& phone, const QString& password);

    // Waits until every task of the context's pool has ended (at most `ms`) and delivers what they
    // queued: whatever the context would answer has arrived when it returns true.
    static bool settle(int ms = 20000);

    // The signed-in user's id as the context's requests name it.
    static void setUserId(const QString& userId);
    // Nobody signed in, nobody remembered, guest request keys.
    static void signOut();
    // A remembered login of `phone` made `ageSeconds` before now; the store's clock is fixed at
    // the real now (the clock check compares it with a real time server).
    static void rememberLogin(const QString& phone, const QString& password, qint64 ageSeconds);

    // switch.ini of the application folder: its text, or no file at all for a null text.
    static void writeSwitch(const QString& text);
    // A crash report "<name>.dmp" waiting in the dump folder; clearDumps() removes every file.
    static QString placeDump(const QString& name);
    static void clearDumps();

    // The paths of the scope's recorded API requests (below /app/ and /applog/), sorted.
    static QStringList apiPaths(const QString& scope);
    // The recorded requests of the scope to `path`: their parameters as "name=value" texts.
    static QList<QStringList> requestParams(const QString& scope, const QString& path);
};
