#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The test side of the fake updater: where it is, the arguments that make it play a script
// against a segment, and what it logged. Segments and updaters a test leaves behind are removed
// and ended (by their pid) when the object goes.
class FakeUpdaterRun
{
public:
    FakeUpdaterRun();
    ~FakeUpdaterRun();

    static QString program();
    // A segment key of this test process of its own.
    static QString uniqueKey();

    QString key() const { return m_key; }
    QString logPath() const;
    // The fake updater's command-line arguments for `steps`.
    QStringList arguments(const QStringList& steps) const;

    QStringList log() const;
    bool logged(const QString& line) const { return log().contains(line); }
    // The values the other side wrote, in the order the fake updater saw them.
    QStringList seen() const;
    bool ended() const { return logged(QStringLiteral("exit")) || logged(QStringLiteral("timeout")); }

    // Removes a segment and its lock even while this process still holds them (the segment goes
    // with the last detach).
    static void removeSegment(const QString& key);

private:
    QTemporaryDir m_dir;
    QString m_key;
};
