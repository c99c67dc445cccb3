#pragma once

#include <QWidget>

// The ring of a lesson row: a disc filled clockwise from twelve o'clock in proportion to a
// percentage, with the percentage written in its white middle. The value is shown as given.
class RingsProgressbar : public QWidget
{
    Q_OBJECT
public:
    explicit RingsProgressbar(QWidget* parent = nullptr);

    // Stores the percent and repaints; the value already shown changes nothing.
    void setValue(int percent);
    int value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
    int m_value = 0;
};
