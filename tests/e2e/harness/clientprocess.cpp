/*
 * Installs the client program into a private folder tree and runs it there as a child process, one
 * run at a time. install() must come first, since start() launches whatever executable it finds in
 * the app folder. start() then gives the child its own home and runtime folders through the
 * environment and sends its output to a new log. The process object outlives the run, so the exit
 * code stays readable until the next kill(), start() or destruction deletes it.
 */
#include "tests/e2e/harness/clientprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <signal.h>
#include <unistd.h>

ClientProcess::ClientProcess(const QString& workFolder)
    : m_work(workFolder)
{
}

ClientProcess::~ClientProcess()
{
    kill();
}

QString ClientProcess::appFolder() const { return m_work + QStringLiteral("/app"); }
QString ClientProcess::home() const { return m_work + QStringLiteral("/home"); }
QString ClientProcess::documents() const { return home() + QStringLiteral("/Documents"); }
QString ClientProcess::driverSocket() const { return m_work + QStringLiteral("/run/driver.sock"); }

bool ClientProcess::install(const QString& program, const QStringList& configLines, QString* error)
{
    const QString runtime = m_work + QStringLiteral("/run");
    if (!QDir().mkpath(appFolder()) || !QDir().mkpath(home()) || !QDir().mkpath(runtime)) {
        *error = QStringLiteral("cannot make the folders under %1").arg(m_work);
        return false;
    }
    // XDG_RUNTIME_DIR is pointed here by start(), and the XDG rules ask that such a folder be open
    // to its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString target = appFolder() + QLatin1Char('/') + QFileInfo(program).fileName();
    // A hard link shares the file and keeps its own folder; across file systems it is a copy.
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(target).constData()) != 0
        && !QFile::copy(program, target)) {
        *error = QStringLiteral("cannot link or copy %1 to %2").arg(program, target);
        return false;
    }
    QFile config(appFolder() + QStringLiteral("/config.ini"));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot write %1").arg(config.fileName());
        return false;
    }
    // The lines {"a=1", "b=2"} become "[config]", "a=1", "b=2", each ended by a newline.
    config.write("[config]\n" + configLines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return true;
}

bool ClientProcess::start(QString* error)
{
    kill();
    // config.ini lies in the same folder but is created without execute permission, so the filter
    // leaves it out.
    const QStringList programs = QDir(appFolder()).entryList(QDir::Files | QDir::Executable);
    if (programs.isEmpty()) {
        *error = QStringLiteral("no program in %1").arg(appFolder());
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_work + QStringLiteral("/run"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));   // the real X display, as a pupil has it

    m_process = new QProcess;
    m_process->setProcessEnvironment(env);
    m_process->setWorkingDirectory(home());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // The number comes from the runs begun so far: the first writes client-1.log, the next
    // client-2.log. A run that fails to start keeps its number too.
    const QString log = m_work + QStringLiteral("/client-%1.log").arg(m_logFiles.size() + 1);
    m_process->setStandardOutputFile(log);
    m_logFiles << log;
    m_process->start(appFolder() + QLatin1Char('/') + programs.first(),
                     {QStringLiteral("--e2e-driver"), driverSocket()});
    if (!m_process->waitForStarted(10000)) {
        *error = QStringLiteral("the client did not start: %1").arg(m_process->errorString());
        delete m_process;
        m_process = nullptr;
        return false;
    }
    return true;
}

bool ClientProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 ClientProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

void ClientProcess::kill()
{
    if (!m_process)
        return;
    // A finished process has the id 0, and ::kill(0, ...) would signal the test's own process
    // group, so the state is checked first.
    if (m_process->state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process->processId()), SIGKILL);
        m_process->waitForFinished(10000);
    }
    delete m_process;
    m_process = nullptr;
}

// A timeout leaves the run going and `exitCode` untouched, so the caller may wait again. After a
// crash the code is written but the result is still false.
bool ClientProcess::waitForExit(int msecs, int* exitCode)
{
    if (!m_process)
        return false;
    // waitForFinished() returns false for a process that has already ended, hence the state check
    // before it.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(msecs))
        return false;
    *exitCode = m_process->exitCode();
    return m_process->exitStatus() == QProcess::NormalExit;
}
