/*
 * Turns each mouse or keyboard action into one xdotool command line and runs it through a shared
 * runner that blocks until the process ends.
 */
#include "tests/e2e/harness/xinput.h"

#include <QProcess>
#include <QStringList>

bool XInput::run(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // Also false at once when xdotool could not be started, hence the error string below.
    if (!xdotool.waitForFinished(10000)) {
        qWarning("xdotool %s did not finish: %s", qUtf8Printable(arguments.join(QLatin1Char(' '))),
                 qUtf8Printable(xdotool.errorString()));
        xdotool.kill();
        // kill() only requests the end; this wait reaps the process before its QProcess is
        // destroyed.
        xdotool.waitForFinished(1000);
        return false;
    }
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool XInput::moveTo(const QPoint& at)
{
    return run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

bool XInput::click(const QPoint& at)
{
    // One command: the server takes the move before the press.
    return run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

bool XInput::type(const QString& text)
{
    // 30 ms per keystroke: about 330 characters fill the 10 s limit of run().
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool XInput::key(const QString& name)
{
    return run({QStringLiteral("key"), name});
}
