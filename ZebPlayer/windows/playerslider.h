#pragma once

#include <QSlider>

class SilderLabel;

// The progress slider of the players (value: the play position in seconds). A press anywhere on
// the groove jumps there at once and is reported by sigValueChanged; while the pointer is over
// the slider a bubble above it shows the time under the pointer; the groove right of the handle
// shows how far the stream is buffered.
class PlayerSlider : public QSlider
{
    Q_OBJECT
public:
    explicit PlayerSlider(QWidget* parent = nullptr);

    // Redraws the groove right of the handle: white up to the buffered second cache, grey beyond
    // it; with reset, all grey.
    void setCacheValue(int cache, bool reset);

    SilderLabel* timeBubble() const { return m_bubble; }

signals:
    void sigValueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int valueAt(int x) const;

    SilderLabel* m_bubble;
};
