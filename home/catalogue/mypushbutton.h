#pragma once

#include <QPushButton>

// The flat text button of the plate column and the catalogue bars: white text on no background,
// blue under the pointer, and a selected look (blue body, optionally with curved corners) that
// its owner switches. It stands for one catalogue id.
class MyPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MyPushButton(QWidget* parent = nullptr);

    void setId(int id) { m_id = id; }
    int id() const { return m_id; }
    void setCurved(bool curved) { m_curved = curved; }
    bool isCurved() const { return m_curved; }
    void setSelected(bool selected);
    // Fixed height: 20 per line of the text (split at "\n", empty parts counted) plus 16.
    void adjustHeight(const QString& text);

private:
    bool m_curved = false;
    int m_id = 0;
};
