#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

// One cell of the cache-task dialog: a lesson's title in a frame that shows whether it is
// picked. A click picks or unpicks it; a lesson cached already is greyed, shows a tick and
// cannot be picked.
class DownFileItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DownFileItemWidget(QWidget* parent = nullptr);

    void setCourseId(const QString& id);
    QString courseId() const { return m_courseId; }
    // Shows the title cut with an ellipsis to 180 pixels; the whole title is the tool tip.
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // Picks or unpicks the cell; with notify the matching signal follows even when nothing
    // changed. A cached cell only repaints.
    void setSelected(bool picked, bool notify);
    bool isSelected() const { return m_selected; }
    void setCached();
    bool isCached() const { return m_cached; }

signals:
    void sigItemClicked(QString id);
    void sigItemCancelClicked(QString id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    void showLook();

    QWidget* m_body = nullptr;
    QLabel* m_labelTitle = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QString m_title;
    QString m_courseId;
    bool m_selected = false;
    bool m_cached = false;
};
