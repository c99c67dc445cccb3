#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QSaveFile;

// The file a download streams into, chunk by chunk as the body arrives. It is written beside its
// target (QSaveFile) and moved over it only by commit(), so a download that fails at any point
// leaves neither a partial file nor a spoilt earlier one. The file is opened at the first chunk,
// or by commit() for an empty body.
class DownloadFile
{
public:
    enum class Error { None, Folder, Open, Write };

    // createFolder: missing folders of the path are made when the file is opened.
    DownloadFile(const QString& path, bool createFolder);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // False once the file has failed; error() tells why.
    bool write(const QByteArray& chunk);
    // Puts the complete file in place of the target.
    bool commit();
    // Drops what was written; the target stays as it was.
    void discard();

    Error error() const { return m_error; }
    QString path() const { return m_path; }

private:
    bool open();
    bool fail(Error error);

    QString m_path;
    bool m_createFolder = false;
    std::unique_ptr<QSaveFile> m_file;
    Error m_error = Error::None;
};
