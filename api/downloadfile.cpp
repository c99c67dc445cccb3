/*
 * Streams chunks into a QSaveFile that write() or commit() opens on demand. A failing step goes
 * through fail(), which drops the unfinished file; from then on write() and commit() refuse at
 * once.
 */
#include "api/downloadfile.h"

#include <QDir>
#include <QSaveFile>

DownloadFile::DownloadFile(const QString& path, bool createFolder)
    : m_path(path)
    , m_createFolder(createFolder)
{
}

DownloadFile::~DownloadFile()
{
    discard();
}

bool DownloadFile::open()
{
    if (m_file)
        return true;
    if (m_createFolder) {
        const int slash = m_path.lastIndexOf(QLatin1Char('/'));
        // "a/b.txt" (slash at 1) gives "a", "/b.txt" (0) gives "/", and "b.txt" (-1) gives an
        // empty folder, which needs no making.
        const QString folder = slash > 0 ? m_path.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
        if (!folder.isEmpty() && !QDir(folder).exists() && !QDir().mkpath(folder))
            return fail(Error::Folder);
    }
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(Error::Open);
    return true;
}

bool DownloadFile::write(const QByteArray& chunk)
{
    if (m_error != Error::None || !open())
        return false;
    if (m_file->write(chunk) != chunk.size())
        return fail(Error::Write);
    return true;
}

bool DownloadFile::commit()
{
    if (m_error != Error::None || !open())
        return false;
    if (!m_file->commit())
        return fail(Error::Write);
    m_file.reset();
    return true;
}

void DownloadFile::discard()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();  // removes what was written
    }
}

bool DownloadFile::fail(Error error)
{
    // The first reason is kept, so a later failure cannot hide the cause.
    if (m_error == Error::None)
        m_error = error;
    discard();
    return false;
}
