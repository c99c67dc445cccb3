#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A row of the homework browser other than a lesson: a class, a homework, the homework list's
// column titles or the header of a homework's lessons with its submit button. One form carries a
// class half and a homework half; the row's type, fixed at construction, keeps the half it needs
// and dresses it once. The row shows what it is given and reports its button with its type, its
// id and the pupil id; the browser decides what that means.
class ListClassRoom : public QWidget
{
    Q_OBJECT
public:
    enum WidgetType : int { ClassRow = 0, WorkRow = 1, WorkListHeader = 2, DetailsHeader = 3 };
    Q_ENUM(WidgetType)

    ListClassRoom(WidgetType type, const QString& id, const QStringList& info, QWidget* parent = nullptr);

    // New id and texts; the layout stays as first arranged.
    void setInfo(const QString& id, const QStringList& info);
    // The texts by type: a class [teacher, class name]; a homework [name, teacher, finished,
    // all, deadline, pupil id]; the headers take none. A missing element counts as empty.
    void setData(const QStringList& info);
    // The details header: the homework's name and its deadline below it.
    void setWorkInfo(const QString& name, const QString& endTime);
    // The details header's submit button, grey and disabled until the browser enables it; rows of
    // other types ignore the call.
    void setSubmitEnabled(bool enabled);

    WidgetType type() const { return m_type; }
    QString rowId() const { return m_rowId; }
    QString stuId() const { return m_stuId; }
    QString endTime() const { return m_endTime; }

signals:
    void sigButtonClicked(ListClassRoom::WidgetType type, QString index, QString stu);

public slots:
    void on_button_view_clicked();
    void on_button_details_clicked();

protected:
    // Taken and dropped, so that the list holding the row never selects it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildForm();
    QWidget* buildClassHalf();
    QWidget* buildWorkHalf();
    void arrange();
    void dropWidget(QWidget* widget);

    // The form "Form".
    QVBoxLayout* m_layoutChoose = nullptr;
    QWidget* m_widgetClassInfo = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_labelClassTea = nullptr;
    QLabel* m_labelClassInfo = nullptr;
    QPushButton* m_buttonView = nullptr;
    QWidget* m_widgetWorkInfo = nullptr;
    QLabel* m_labelWork = nullptr;
    QLabel* m_labelWorkTea = nullptr;
    QLabel* m_labelDone = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_labelTotal = nullptr;
    QLabel* m_label4 = nullptr;
    QHBoxLayout* m_layoutVar = nullptr;
    QPushButton* m_buttonDetails = nullptr;
    QLabel* m_actionLabel = nullptr;

    WidgetType m_type;
    QString m_rowId;
    QString m_stuId;
    QString m_endTime;
    bool m_laidOut = false;
    QString m_activeStyle;
    QString m_inactiveStyle;
};
