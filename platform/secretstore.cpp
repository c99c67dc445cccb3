/*
 * Seals and opens short texts with one key file per user, which is read again for each call and
 * wiped from memory afterwards. Sealing reads the key, creates it only when the file is absent,
 * and packs nonce, authentication tag and ciphertext into prefixed Base64. Opening undoes these
 * steps in reverse and hands the stored text back when one of them fails. The mutex guards only
 * the folder override, while creation of the key file is settled between processes by the file
 * system.
 */
#include "platform/secretstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const SecretStore::kPrefix = "sb1:";
const char* const SecretStore::kKeyFileName = "secret.key";

namespace {

QMutex g_mutex;
QString g_keyDirOverride;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder
{
    Key key {};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

bool sodiumReady()
{
    // sodium_init returns 0 the first time and 1 when the library is already set up; only a
    // negative value is a failure.
    return sodium_init() >= 0;
}

QString keyDir()
{
    QMutexLocker lock(&g_mutex);
    if (!g_keyDirOverride.isEmpty())
        return g_keyDirOverride;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Reads the key; false when the file is missing, unreadable or not exactly one key long.
bool readKey(const QByteArray& path, Key& key, bool* missing)
{
    *missing = false;
    // O_NOFOLLOW makes open fail on a symbolic link with an error other than ENOENT, so a link in
    // the key's place does not count as missing and no key is created for it.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *missing = (errno == ENOENT);
        return false;
    }
    unsigned char extra = 0;
    size_t got = 0;
    bool ok = true;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the key was full, so a file that is too short is
        // refused like a read error.
        if (n <= 0) {
            ok = false;
            break;
        }
        got += size_t(n);
    }
    if (ok) {
        ssize_t n;
        do {
            n = ::read(fd, &extra, 1);
        } while (n < 0 && errno == EINTR);
        ok = (n == 0);   // the file holds the key and nothing more
    }
    ::close(fd);
    // A partly read key must not stay in the caller's buffer.
    if (!ok)
        sodium_memzero(key.data(), key.size());
    return ok;
}

// Makes a new key file readable and writable by the user only. Another process that made the
// file first wins; its key is read instead.
bool createKey(const QString& dir, const QByteArray& path, Key& key)
{
    if (!QDir().mkpath(dir))
        return false;
    // O_EXCL lets exactly one creator succeed, so two processes starting together cannot overwrite
    // each other's key.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        bool missing = false;
        return errno == EEXIST && readKey(path, key, &missing);
    }
    randombytes_buf(key.data(), key.size());
    size_t done = 0;
    bool ok = true;
    while (done < key.size()) {
        const ssize_t n = ::write(fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += size_t(n);
    }
    // The key has to reach the disk before a value is sealed under it; if it were lost, that value
    // could not be opened again.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    // A partial file must go: readKey would refuse it, and since it exists, protect would not
    // replace it and would fail from then on.
    if (!ok) {
        ::unlink(path.constData());
        sodium_memzero(key.data(), key.size());
    }
    return ok;
}

} // namespace

QString SecretStore::keyFilePath()
{
    return QDir(keyDir()).filePath(QString::fromLatin1(kKeyFileName));
}

void SecretStore::setKeyDirForTesting(const QString& dir)
{
    QMutexLocker lock(&g_mutex);
    g_keyDirOverride = dir;
}

bool SecretStore::isProtected(const QString& stored)
{
    // Tests the prefix only; whether the rest can be opened shows in unprotect.
    return stored.startsWith(QLatin1String(kPrefix));
}

QString SecretStore::protect(const QString& plain, bool* ok)
{
    // Set to false first, so that every early return below reports failure.
    if (ok)
        *ok = false;
    if (!sodiumReady())
        return QString();
    const QString dir = keyDir();
    if (dir.isEmpty())
        return QString();
    const QByteArray path = QFile::encodeName(QDir(dir).filePath(QString::fromLatin1(kKeyFileName)));

    KeyHolder holder;
    bool missing = false;
    if (!readKey(path, holder.key, &missing)) {
        // A key file that exists but is not a key is left alone: values sealed under it may
        // still be wanted, and overwriting it would not make this value any safer.
        if (!missing || !createKey(dir, path, holder.key))
            return QString();
    }

    const QByteArray message = plain.toUtf8();
    // The layout is 24 bytes of nonce, 16 of tag, then the ciphertext, as long as the message. An
    // 8-byte password gives 48 bytes, which are 64 Base64 characters, or 68 with the prefix.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under the same key, so each call draws a new one. Sealing the same
    // text twice therefore gives different results.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(message.constData()),
                              size_t(message.size()), out, holder.key.data()) != 0)
        return QString();
    if (ok)
        *ok = true;
    return QLatin1String(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

QString SecretStore::unprotect(const QString& stored, bool* ok)
{
    if (!isProtected(stored)) {
        if (ok)
            *ok = true;
        return stored;
    }
    if (ok)
        *ok = false;
    if (!sodiumReady())
        return stored;
    // Damaged Base64 decodes to an empty array, which the length check below turns away.
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(int(qstrlen(kPrefix))).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Exactly 40 bytes is valid and stands for an empty text; anything shorter would make the
    // message size negative.
    if (sealed.size() < overhead)
        return stored;

    const QString dir = keyDir();
    if (dir.isEmpty())
        return stored;
    KeyHolder holder;
    bool missing = false;
    // An absent key is a plain failure here, because a newly made key could not open a value
    // sealed under another.
    if (!readKey(QFile::encodeName(QDir(dir).filePath(QString::fromLatin1(kKeyFileName))), holder.key, &missing))
        return stored;

    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray message(sealed.size() - overhead, '\0');
    // The tag is checked before anything is decrypted, so a different key or a changed byte ends
    // here and not in garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   in + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, in,
                                   holder.key.data()) != 0)
        return stored;
    if (ok)
        *ok = true;
    return QString::fromUtf8(message);
}
