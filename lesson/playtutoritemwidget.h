#pragma once

#include "lesson/lessonrowwidget.h"

class QLabel;

// A lesson row of the side panel's chapter tree: a status picture (playing or not) beside the
// two lines of a lesson row. A press on the row marks it playing at once and is then passed on,
// so the tree still sees the click.
class PlayTutorItemWidget : public LessonRowWidget
{
    Q_OBJECT
public:
    // `treeIndex` is the running number of the lesson in the tree, from 0.
    explicit PlayTutorItemWidget(int treeIndex, QWidget* parent = nullptr);

    int treeIndex() const { return m_treeIndex; }
    // The length in seconds as decimal text.
    void setDuration(const QString& seconds);
    // Playing reports sigItemClicked(index).
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_labelStatus = nullptr;
    bool m_playing = false;
    int m_treeIndex = 0;
};
