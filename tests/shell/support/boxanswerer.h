#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class MessageDialog;

// Answers the client's message boxes as a user would, while a test waits for something else:
// every 20 ms it looks for a shown MessageDialog, records what it says and presses the button
// the next answer names. With no answer queued it leaves the box up (the test answers it itself
// or looks at it first).
class BoxAnswerer : public QObject
{
    Q_OBJECT
public:
    enum Answer { Yes, Cancel, Close };

    // What one box said: window title, title, main text, sub text (empty when hidden), yes text,
    // cancel text (empty when hidden).
    struct Box
    {
        QString windowTitle;
        QString title;
        QString mainText;
        QString subText;
        QString yesText;
        QString cancelText;
    };

    explicit BoxAnswerer(QObject* parent = nullptr);

    void queue(Answer answer) { m_answers << answer; }
    // Called with each box just before it is answered (a screenshot, a look at its parent).
    void setBeforeAnswer(std::function<void(MessageDialog*)> look) { m_beforeAnswer = std::move(look); }

    QList<Box> seen() const { return m_seen; }
    int count() const { return m_seen.size(); }
    QStringList titles() const;

    // The box shown now, or null.
    static MessageDialog* shownBox();
    static Box describe(MessageDialog* box);

private:
    void poll();

    QTimer m_timer;
    QList<Answer> m_answers;
    QList<Box> m_seen;
    MessageDialog* m_current = nullptr;
    std::function<void(MessageDialog*)> m_beforeAnswer;
};
