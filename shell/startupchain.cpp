#include "shell/startupchain.h"

#include "core/app/singleapplication.h"
#include "core/context/contexttask.h"
#include "platform/crashhandler.h"
#include "platform/terminationsignals.h"
#include "shell/errorcollectwidget.h"
#include "shell/framekit/shellresources.h"
#include "shell/mainwidget.h"
#include "shell/newloginwidget.h"
#include "shell/updatesystemwidget.h"
#include "shell/updaterwarningbox.h"

#include <QLibraryInfo>
#include <QTranslator>

// The compiled-in catalogue of the shell; a static library registers nothing by itself.
static void registerShellTranslations()
{
    Q_INIT_RESOURCE(shelltranslations);
}

StartupChain::StartupChain(SingleApplication& app)
{
    // Pictures and the catalogue first: the translators and the windows read them.
    ShellResources::ensureLoaded();
    registerShellTranslations();

    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    installTranslators();
    // The updater link tells of its failures in boxes of the client.
    UpdaterWarningBox::install();
    ContextTask::initialize();
    installHandlers(app);
    createWindows(app);
}

StartupChain::~StartupChain() = default;

StartupChain::CrashHandlerGuard::~CrashHandlerGuard()
{
    if (installed)
        CrashHandler::uninstall();
}

void StartupChain::installTranslators()
{
    // The toolkit's own texts: "qt_zh_CN" is a small catalogue that pulls in the module
    // catalogues beside it, so it is read from the toolkit's translation folder.
    m_qtTranslator = std::make_unique<QTranslator>();
    m_qtTranslator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QCoreApplication::installTranslator(m_qtTranslator.get());
    m_widgetsTranslator = std::make_unique<QTranslator>();
    m_widgetsTranslator->load(QStringLiteral(":/widgets_zh_cn.qm"));
    QCoreApplication::installTranslator(m_widgetsTranslator.get());
}

void StartupChain::installHandlers(SingleApplication& app)
{
    m_dumpPath = ContextTask::getDumpPath();
    m_crashHandler.installed = CrashHandler::install(m_dumpPath);
    // A request to end (a session's logout, Ctrl+C) closes the windows as the user would, so their
    // own shut-down runs, and then ends the event loop.
    m_terminationSignals.reset(TerminationSignals::install());
    if (m_terminationSignals) {
        QObject::connect(m_terminationSignals.get(), &TerminationSignals::terminationRequested, &app, [] {
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
    }
}

void StartupChain::createWindows(SingleApplication& app)
{
    m_errorCollect = std::make_unique<ErrorCollectWidget>();
    m_errorCollect->hide();
    m_updateSystem = std::make_unique<UpdateSystemWidget>();
    m_updateSystem->hide();
    ErrorCollectWidget* feedback = m_errorCollect.get();
    UpdateSystemWidget* version = m_updateSystem.get();
    QObject::connect(version, &UpdateSystemWidget::sigVersionControlFinished, feedback,
                     &ErrorCollectWidget::slotVersionControlFinished);
    QObject::connect(feedback, &ErrorCollectWidget::sigErrorCollectClose, version,
                     &UpdateSystemWidget::slotErrorCollectClose);

    m_main = std::make_unique<MainWidget>();
    m_main->hide();
    m_login = std::make_unique<NewLoginWidget>();
    m_login->hide();
    MainWidget* main = m_main.get();
    NewLoginWidget* login = m_login.get();
    QObject::connect(version, &UpdateSystemWidget::sigVersionUpdateType, login, &NewLoginWidget::slotVersionUpdateType);
    QObject::connect(version, &UpdateSystemWidget::sigVersionUpdateType, main, &MainWidget::slotVersionUpdateType);
    QObject::connect(version, &UpdateSystemWidget::sigShowLoginWidget, login, &NewLoginWidget::slotShowLogin);
    QObject::connect(login, &NewLoginWidget::sigShowMainWidget, main, &MainWidget::slotShowWidget);
    QObject::connect(main, &MainWidget::sigShowLoginWidget, login, &NewLoginWidget::slotWidgetReShow);
    QObject::connect(main, &MainWidget::sigFalseCode, login, &NewLoginWidget::slotFalseCode);
    // The login window's slotClose() runs before quit().
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, login, &NewLoginWidget::slotClose);
    QObject::connect(main, &MainWidget::sigOpenWebFinish, version, &UpdateSystemWidget::slotOpenWebFinish);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    QObject::connect(&app, &SingleApplication::messageAvailable, main, &BaseWindow::sltMessageReceived);
}
