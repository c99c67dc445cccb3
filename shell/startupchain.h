#pragma once

#include <QString>

#include <memory>

class ErrorCollectWidget;
class MainWidget;
class NewLoginWidget;
class QTranslator;
class SingleApplication;
class TerminationSignals;
class UpdateSystemWidget;

// The client's start-up after the single-instance check, as main runs it and as tests build it in
// process: the application name, the Chinese translations, the application context, the crash
// handler, the handling of termination signals, and the four top-level windows, created hidden in
// their order and wired to each other. Which window the user sees first the windows decide
// themselves once the event loop runs. Destroying the chain destroys the windows (login window
// first), then the handlers and the translators, in the reverse order of their creation.
class StartupChain
{
public:
    explicit StartupChain(SingleApplication& app);
    ~StartupChain();
    StartupChain(const StartupChain&) = delete;
    StartupChain& operator=(const StartupChain&) = delete;

    ErrorCollectWidget* errorCollectWidget() const { return m_errorCollect.get(); }
    UpdateSystemWidget* updateSystemWidget() const { return m_updateSystem.get(); }
    MainWidget* mainWidget() const { return m_main.get(); }
    NewLoginWidget* newLoginWidget() const { return m_login.get(); }

private:
    void installTranslators();
    void installHandlers(SingleApplication& app);
    void createWindows(SingleApplication& app);

    // In the order of creation; members go in the reverse order.
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<QTranslator> m_widgetsTranslator;
    QString m_dumpPath;
    struct CrashHandlerGuard
    {
        ~CrashHandlerGuard();
        bool installed = false;
    } m_crashHandler;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    std::unique_ptr<ErrorCollectWidget> m_errorCollect;
    std::unique_ptr<UpdateSystemWidget> m_updateSystem;
    std::unique_ptr<MainWidget> m_main;
    std::unique_ptr<NewLoginWidget> m_login;
};
