#pragma once

#include <QWidget>

class QLabel;
class QMovie;

// The small semi-transparent box with the turning waiting animation that the lesson window lays
// over the player's video while a lesson loads. It centres itself on its parent when shown.
class LoadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LoadWidget(QWidget* parent = nullptr);
    ~LoadWidget() override;

    void centreOnParent();
    // Centres itself on a rectangle of the given extent that starts at the parent's origin
    // (x1 and y1 give the extent only; they do not move the box).
    void centreIn(int x1, int y1, int x2, int y2);

public slots:
    void slotShowLoadWidget();
    void slotHideLoadWidget();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QMovie* m_movie = nullptr;
};
