// A stand-in for the updater program: attaches to the shared segment and plays the updater's side
// of the state-byte protocol from a script given on its command line, logging what it does and
// every value the other side writes.
//
//   fakeupdater <segment key> <log file> <step>...
//
// Steps: write:XX (write the byte, hex), await:XX (wait until the byte is XX; after 15 s log
// "timeout" and end with 3), hold:MS (watch for MS milliseconds), crash (end by SIGKILL, leaving
// the segment behind). The program never detaches: it ends with _exit. Log lines: "pid N", "attached", "initial XX", "wrote XX", "seen XX" (a value
// the other side wrote), "saw XX" (an await that was met), "timeout", "exit".

#include <QElapsedTimer>
#include <QFile>
#include <QSharedMemory>
#include <QString>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

QFile logFile;

void note(const QString& line)
{
    logFile.write(line.toUtf8() + '\n');
    logFile.flush();
}

QString hex(quint8 value)
{
    return QString::number(value, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 64;
    logFile.setFileName(QString::fromLocal8Bit(argv[2]));
    if (!logFile.open(QIODevice::Append))
        return 65;
    note(QStringLiteral("pid %1").arg(::getpid()));

    QSharedMemory memory(QString::fromLocal8Bit(argv[1]));
    if (!memory.create(128)
        && !(memory.error() == QSharedMemory::AlreadyExists && memory.attach())) {
        note(QStringLiteral("no segment"));
        return 2;
    }
    note(QStringLiteral("attached"));

    quint8 last = 0;
    auto* byte = static_cast<quint8*>(memory.data());
    // Reads the byte under the segment's lock and logs a value the other side wrote.
    auto watch = [&] {
        memory.lock();
        const quint8 value = *byte;
        memory.unlock();
        if (value != last) {
            last = value;
            note(QStringLiteral("seen ") + hex(value));
        }
        return value;
    };
    memory.lock();
    last = *byte;
    memory.unlock();
    note(QStringLiteral("initial ") + hex(last));

    QElapsedTimer life;
    life.start();
    for (int i = 3; i < argc; ++i) {
        const QString step = QString::fromLocal8Bit(argv[i]);
        const QString name = step.section(QLatin1Char(':'), 0, 0);
        const QString value = step.section(QLatin1Char(':'), 1);
        if (name == QLatin1String("write")) {
            watch();
            const quint8 wanted = static_cast<quint8>(value.toUInt(nullptr, 16));
            memory.lock();
            *byte = wanted;
            memory.unlock();
            last = wanted;
            note(QStringLiteral("wrote ") + hex(wanted));
        } else if (name == QLatin1String("await")) {
            const quint8 wanted = static_cast<quint8>(value.toUInt(nullptr, 16));
            QElapsedTimer waited;
            waited.start();
            while (watch() != wanted) {
                if (waited.elapsed() > 15000) {
                    note(QStringLiteral("timeout"));
                    ::_exit(3);
                }
                QThread::msleep(10);
            }
            note(QStringLiteral("saw ") + hex(wanted));
        } else if (name == QLatin1String("hold")) {
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < value.toInt()) {
                watch();
                QThread::msleep(10);
            }
        } else if (name == QLatin1String("crash")) {
            ::raise(SIGKILL);
        }
        if (life.elapsed() > 60000)
            break;
    }
    note(QStringLiteral("exit"));
    // Leaves without detaching: the segment and its lock stay for the test to remove, whoever
    // made them.
    ::_exit(0);
}
