#pragma once

#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <QVector>

class QLabel;

// The waiting animation of the home page: a ring of dots whose bright head turns, painted in code
// and shown frame by frame in a label.
class WaitingAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrames = 12;
    static constexpr int kFrameMs = 80;

    explicit WaitingAnimation(QLabel* label, QObject* parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // Frame `index` at the given size (for the label and for a look at it).
    static QPixmap frame(int index, int size);

private:
    void showNext();

    QLabel* m_label;
    QTimer m_timer;
    QVector<QPixmap> m_frames;
    int m_index = 0;
};
