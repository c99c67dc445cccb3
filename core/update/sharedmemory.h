#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>

// One named shared-memory segment whose first byte the client and the updater program read and
// write under the segment's own lock. Failures to create, attach or detach show a warning box on
// the GUI thread and are reported by memError().
class SharedMemory : public QObject
{
    Q_OBJECT
public:
    // Creates the segment of `size` bytes, or attaches to it when it exists. A state byte that
    // no other process holds any more (left by a run that crashed) is reset to 0.
    SharedMemory(const QString& key, int size, QObject* parent = nullptr);
    ~SharedMemory() override;

    bool read(qint8* value);
    bool write(qint8 value);

signals:
    void memError(int errCode, QString errStr);

private:
    bool ensureAttached();
    void resetStaleState();
    // How many attachments the segment has, all processes together; -1 when unknown.
    int attachCount() const;
    void fail(const QString& text);

    QSharedMemory m_memory;
};
