/*
 * Carries a signal from the handler, where hardly any call is allowed, to the GUI thread's event
 * loop through a pipe. The handler finds the write end in an atomic variable, and the notifier
 * wakes readPipe at the read end. Set-up and tear-down are ordered so that an active handler finds
 * either an open pipe or -1.
 */
#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGTERM, SIGINT };

std::atomic<int> g_writeFd { -1 };
TerminationSignals* g_current = nullptr;  // GUI thread only

void restoreDefaults()
{
    for (int number : kSignals) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

// Async-signal-safe: one byte (the signal number) into the pipe.
void onSignal(int number)
{
    // The interrupted code may be about to read errno, so write must not change it.
    const int saved = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        ssize_t written;
        // The pipe is non-blocking: when it is full, write fails with EAGAIN and the loop ends
        // instead of hanging the handler.
        do {
            written = ::write(fd, &byte, 1);
        } while (written < 0 && errno == EINTR);
    }
    errno = saved;
}

}  // namespace

TerminationSignals* TerminationSignals::install(QObject* parent)
{
    if (g_current)
        return nullptr;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    // Stored before the handlers go in, since a signal may arrive right after sigaction.
    g_writeFd.store(fds[1]);
    for (int number : kSignals) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(number, &action, nullptr) != 0) {
            // The first handler may already be active, so the defaults return before the pipe is
            // closed.
            restoreDefaults();
            g_writeFd.store(-1);
            ::close(fds[0]);
            ::close(fds[1]);
            return nullptr;
        }
    }
    g_current = new TerminationSignals(fds[0], parent);
    return g_current;
}

bool TerminationSignals::isInstalled()
{
    return g_current != nullptr;
}

TerminationSignals::TerminationSignals(int readFd, QObject* parent)
    : QObject(parent)
    , m_readFd(readFd)
    , m_notifier(new QSocketNotifier(readFd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (g_current == this) {
        g_current = nullptr;
        restoreDefaults();
        // Swapping in -1 before closing keeps a handler that starts later from writing to a closed
        // or reused descriptor.
        const int writeFd = g_writeFd.exchange(-1);
        if (writeFd >= 0)
            ::close(writeFd);
    }
    ::close(m_readFd);
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    int number = 0;
    // Empties the pipe, so several waiting signals make one request with the last number: 2
    // followed by 15 reports 15.
    while (::read(m_readFd, &byte, 1) == 1)
        number = byte;
    if (number == 0)
        return;
    // The next request is the system's own again: a hanging shut-down can still be ended.
    restoreDefaults();
    emit terminationRequested(number);
}
