#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>

#include <functional>

// One named shared-memory segment whose first byte the client and the updater program read and
// write under the segment's own lock. Failures to create, attach or detach are reported by
// memError() and handed to the warning handler, which the application turns into a box.
class SharedMemory : public QObject
{
    Q_OBJECT
public:
    // Creates the segment of `size` bytes, or attaches to it when it exists. A state byte that
    // no other process holds any more (left by a run that crashed) is reset to 0.
    SharedMemory(const QString& key, int size, QObject* parent = nullptr);
    ~SharedMemory() override;

    // Tells the user of a failure: the title, the text, and whether it is put as a yes/no
    // question (creating or attaching failed) or only told (detaching failed). Called on the
    // thread that uses the segment, usually a pool thread; must return at once. Without a
    // handler the warning goes to the log.
    using WarningHandler =
        std::function<void(const QString& title, const QString& text, bool question)>;
    static void setWarningHandler(WarningHandler handler);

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
