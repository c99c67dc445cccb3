#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Answers the client's modal message boxes as the pupil would, with "确定": while it lives, every
// MessageDialog that runs modally is read ("title|main text|sub text") and closed with its yes
// button, so a test goes on behind a box the code under test runs with exec().
class NoticeAnswerer : public QObject
{
    Q_OBJECT
public:
    NoticeAnswerer();

    QStringList notices() const { return m_notices; }
    void clear() { m_notices.clear(); }

private:
    void look();

    QTimer m_timer;
    QStringList m_notices;
};
