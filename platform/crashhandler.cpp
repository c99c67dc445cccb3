/*
 * Prepares at install time what the handlers need later: the folder path as plain bytes, a loaded
 * unwinder and a separate signal stack. A fatal signal or an uncaught exception then leads to
 * writeReport, which builds its text in stack buffers and writes it with plain system calls.
 * Afterwards the default disposition is put back and the process ends by the signal. The handlers
 * share the file-level state with install and uninstall, so the folder must be in place before the
 * first handler is registered.
 */
#include "platform/crashhandler.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
constexpr size_t kPathMax = 4096;

// A plain array, because turning a QString into a path inside a handler could allocate memory.
char g_dumpDir[kPathMax];
std::atomic<bool> g_installed { false };
std::atomic<int> g_writing { 0 };
std::terminate_handler g_previousTerminate = nullptr;
// Entry i is the earlier disposition of kSignals[i]; install and uninstall rely on the same order.
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];
char* g_altStack = nullptr;

// Returns the new end, so that calls can be chained. Text that does not fit is cut, and one byte
// is kept for the terminator; pos must be below cap.
size_t appendText(char* out, size_t pos, size_t cap, const char* text)
{
    while (*text && pos + 1 < cap)
        out[pos++] = *text++;
    out[pos] = '\0';
    return pos;
}

size_t appendNumber(char* out, size_t pos, size_t cap, long value)
{
    char digits[24];
    int n = 0;
    bool negative = value < 0;
    unsigned long v = negative ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
    // The digits come out lowest first and are copied back in reverse: -42 is stored as '2', '4'
    // and written as "-42". The do loop gives zero its one digit.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 23);
    if (negative && pos + 1 < cap)
        out[pos++] = '-';
    while (n > 0 && pos + 1 < cap)
        out[pos++] = digits[--n];
    out[pos] = '\0';
    return pos;
}

void writeAll(int fd, const char* text, size_t len)
{
    // write may take only part of the text or be interrupted, so the loop goes on from the first
    // byte not yet written. Any other error drops the rest.
    while (len > 0) {
        ssize_t written = ::write(fd, text, len);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        len -= static_cast<size_t>(written);
    }
}

// A random version-4 UUID in its usual text form, from /dev/urandom (open and read are
// async-signal-safe). Falls back to the process id and a counter when urandom is unreadable.
void makeUuid(char out[37])
{
    unsigned char bytes[16] = {};
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool filled = false;
    if (fd >= 0) {
        filled = ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
        ::close(fd);
    }
    if (!filled) {
        static unsigned counter = 0;
        unsigned long seed = static_cast<unsigned long>(::getpid()) * 2654435761UL + ++counter;
        for (unsigned char& b : bytes) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            b = static_cast<unsigned char>(seed >> 33);
        }
    }
    // These two bytes carry the version and variant bits of the UUID: 0xAB in byte 6 becomes 0x4B,
    // and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char hex[] = "0123456789abcdef";
    int pos = 0;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits: 36
        // characters, and 37 with the terminator.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[pos++] = '-';
        out[pos++] = hex[bytes[i] >> 4];
        out[pos++] = hex[bytes[i] & 0x0F];
    }
    out[pos] = '\0';
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void writeReport(const char* reason, int sig)
{
    // Only the first fatal event of the process writes a report.
    if (g_writing.fetch_add(1) != 0)
        return;
    char uuid[37];
    makeUuid(uuid);
    // The folder takes at most 4095 bytes, and the slash, UUID and extension add 1 + 36 + 4. With
    // the terminator that is 4137 bytes, within the 4144 here.
    char path[kPathMax + 48];
    size_t pos = appendText(path, 0, sizeof path, g_dumpDir);
    pos = appendText(path, pos, sizeof path, "/");
    pos = appendText(path, pos, sizeof path, uuid);
    appendText(path, pos, sizeof path, ".dmp");

    // When the file cannot be created the report is given up, but the caller still goes on to end
    // the process.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[256];
    size_t n = appendText(line, 0, sizeof line, "Velmora crash report\nreason: ");
    n = appendText(line, n, sizeof line, reason);
    n = appendText(line, n, sizeof line, "\nsignal: ");
    n = appendNumber(line, n, sizeof line, sig);
    n = appendText(line, n, sizeof line, "\npid: ");
    n = appendNumber(line, n, sizeof line, static_cast<long>(::getpid()));
    n = appendText(line, n, sizeof line, "\nversion: " VELMORA_VERSION "\nbacktrace:\n");
    writeAll(fd, line, n);
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
}

void onSignal(int sig, siginfo_t*, void*)
{
    // The report comes first because the raise below ends the process. The signal is blocked while
    // its own handler runs, so the raised one is delivered when onSignal returns.
    writeReport(signalName(sig), sig);
    // Die the way the signal meant: default disposition, then raise it again.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void onTerminate()
{
    writeReport("uncaught exception", SIGABRT);
    // With the default disposition back, the SIGABRT from abort ends the process without entering
    // onSignal.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGABRT, &dfl, nullptr);
    std::abort();
}

} // namespace

bool CrashHandler::install(const QString& dumpDir)
{
    if (dumpDir.isEmpty() || !QDir().mkpath(dumpDir))
        return false;
    const QByteArray encoded = QFile::encodeName(QDir(dumpDir).absolutePath());
    // A path of exactly kPathMax bytes is refused too, since the terminator copied below needs the
    // last one.
    if (static_cast<size_t>(encoded.size()) >= kPathMax)
        return false;
    std::memcpy(g_dumpDir, encoded.constData(), static_cast<size_t>(encoded.size()) + 1);

    // A repeated call has replaced the folder by now and must stop here: registering again would
    // save our own handlers as the previous ones.
    if (g_installed.load())
        return true;

    // backtrace() loads its unwinder on first use, which is not safe inside a handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    // After a stack overflow the normal stack has no room for a handler, so the handler gets its
    // own, of at least 65536 bytes. The buffer stays allocated after uninstall and serves a later
    // install.
    if (!g_altStack) {
        const size_t size = SIGSTKSZ > 65536 ? SIGSTKSZ : 65536;
        g_altStack = new char[size];
        stack_t stack;
        std::memset(&stack, 0, sizeof stack);
        stack.ss_sp = g_altStack;
        stack.ss_size = size;
        ::sigaltstack(&stack, nullptr);
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onSignal;
    // SA_ONSTACK is what makes the handler use the stack registered above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0)
            return false;
    }
    g_previousTerminate = std::set_terminate(onTerminate);
    g_writing.store(0);
    g_installed.store(true);
    return true;
}

void CrashHandler::uninstall()
{
    // The exchange makes a second call, or one without an install, do nothing; otherwise
    // dispositions that were never saved would be put in place.
    if (!g_installed.exchange(false))
        return;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
}

QString CrashHandler::dumpDirectory()
{
    return g_installed.load() ? QFile::decodeName(g_dumpDir) : QString();
}

bool CrashHandler::isInstalled()
{
    return g_installed.load();
}
