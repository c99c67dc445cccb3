#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the user's home, documents and data folders into a fresh temporary folder for the life
// of the object, so that tests never touch the real user's files. Restores the old values after.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString documents() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldConfig, m_oldData, m_oldCache;
};
