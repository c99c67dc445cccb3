#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A small painted tip bubble with one line of text: a white bubble with an arrow (type 0) or a
// pale yellow note with a close button (type 1).
class MyTipBox : public QWidget
{
    Q_OBJECT
public:
    explicit MyTipBox(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTipType(int type);
    void setTextWidth(int width);

    // The parts (for tests).
    QLabel* textLabel() const { return m_label; }
    QPushButton* closeButton() const { return m_closeButton; }

public slots:
    void onButtonCloseClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QPushButton* m_closeButton = nullptr;
    int m_tipType = 0;
};
