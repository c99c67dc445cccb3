#include "tests/e2e/harness/ownstandin.h"

#include <QDir>
#include <QProcess>
#include <QTcpSocket>

OwnStandIn::OwnStandIn(const QString& workFolder)
    : m_work(workFolder)
    , m_info(workFolder + QStringLiteral("/standin.json"))
{
}

OwnStandIn::~OwnStandIn()
{
    stop();
}

QString OwnStandIn::logPath() const
{
    return m_work + QStringLiteral("/standin.log");
}

QString OwnStandIn::mediaPath(const QString& name) const
{
    return m_work + QStringLiteral("/media/") + name;
}

static bool runScript(const QStringList& arguments, QString* output)
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(VELMORA_SOURCE_DIR "/tests/standin/standin.py")} + arguments);
    // The script has to end by itself within two minutes, for "start" as well, so the service goes
    // on running apart from it.
    const bool done = python.waitForFinished(120000);
    *output = QString::fromUtf8(python.readAll());
    return done && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

bool OwnStandIn::start(QString* error)
{
    QDir().mkpath(m_work);
    QString output;
    if (!runScript({QStringLiteral("start"), QStringLiteral("--info"), m_info, QStringLiteral("--workdir"), m_work},
                   &output)) {
        *error = QStringLiteral("the stand-in did not start: ") + output;
        return false;
    }
    // Set before the port check, so that after a failure there stop() or the destructor still
    // sends the stop command.
    m_control = std::make_unique<StandIn>(m_info);
    m_port = m_control->port();
    m_udpPort = m_control->udpPort();
    if (!m_control->isAvailable()) {
        *error = QStringLiteral("the stand-in's info file %1 names no port").arg(m_info);
        return false;
    }
    return true;
}

bool OwnStandIn::stop()
{
    if (!m_control)
        return true;
    QString output;
    // The script's result is not used; the probe of the port below decides. m_port keeps its value
    // after the control object is gone.
    runScript({QStringLiteral("stop"), QStringLiteral("--info"), m_info}, &output);
    m_control.reset();
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
    return !probe.waitForConnected(2000);
}
