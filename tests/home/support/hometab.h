#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class HomeLayoutWidget;
class HomeWidget;
class QWidget;

// The home tab as the main window holds it, against one stand-in scope: the pupil signed in on
// both ends, the context's signed links and the pupil's information relayed to the tab as the main
// window relays them, the tab shown. The application context must have been started before
// (ShellContext::start).
class HomeTab
{
public:
    static const char* const kPupil;  // the pupil of the stand-in's orders

    explicit HomeTab(const QString& scope, const QString& uid = QString::fromLatin1(kPupil));
    ~HomeTab();

    HomeLayoutWidget* host() const { return m_host.get(); }
    HomeWidget* home() const;
    QString scope() const { return m_scope; }
    // The desktop site of the scope, ending with "/".
    QString desktopBase() const;

    // Hands the tab the pupil's grade and waits until a catalogue page holds the bridge and has
    // been sent the first selection.
    bool start(int gradeId = 7);

    // Script in the page the view shows.
    QVariant js(const QString& script) const;
    // The texts the page's function was called with, in order (empty on a page without the list).
    QStringList received(const QString& function) const;
    // The address of the page the view shows.
    QString pageUrl() const;
    // Waits until the view shows a page that holds the bridge and whose address (without query)
    // ends with `path`.
    bool waitForPage(const QString& path, int ms = 20000) const;
    // Waits until the page's function has been called `count` times.
    bool waitForCalls(const QString& function, int count, int ms = 20000) const;
    // The page calls its bridge's method with the text (the page's callBridge): "ok", "no bridge"
    // or "no method".
    QString callBridge(const QString& method, const QString& json) const;
    // Clicks the page's element with that id (as the pupil would).
    void click(const QString& elementId) const;

    static bool waitFor(const std::function<bool()>& done, int ms = 20000);

private:
    QString m_scope;
    std::unique_ptr<HomeLayoutWidget> m_host;
};
