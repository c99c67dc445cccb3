#pragma once

#include "lesson/lessonrowwidget.h"

// One row of the side panel's lesson list: the title, the length, an optional badge (trial text
// or member lock) and the "查看课件" button. A release anywhere on the row marks it selected (the
// playing row) and reports its position.
class PlayAnologyItemWidget : public LessonRowWidget
{
    Q_OBJECT
public:
    explicit PlayAnologyItemWidget(QWidget* parent = nullptr);

    // The length in seconds as decimal text.
    void setTime(const QString& seconds);
    // Selecting reports sigItemClicked(index); deselecting reports nothing.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void markSelected();

    bool m_selected = false;
};
