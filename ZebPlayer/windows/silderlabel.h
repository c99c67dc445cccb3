#pragma once

#include <QWidget>

class QLabel;

// The time bubble of the progress slider: a dark rounded tool window (it floats over a native
// video window) whose size follows its text.
class SilderLabel : public QWidget
{
    Q_OBJECT
public:
    explicit SilderLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};
