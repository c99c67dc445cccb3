#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// One row of the search pop-up: the search text and a delete button that shows on hover.
// A press and release on the row reports its text.
class SearchRecordItem : public QWidget
{
    Q_OBJECT
public:
    explicit SearchRecordItem(QWidget* parent = nullptr);

    void setItemText(const QString& text);
    QString itemText() const { return m_text; }
    void setDeleteVisible(bool visible);
    void setDeleteOnHover(bool onHover);

    // The form's controls (for tests).
    QLabel* nameLabel() const { return m_labelItemName; }
    QPushButton* deleteButton() const { return m_pushButtonDelete; }

signals:
    void sigItemDelete(QString name);
    void sigItemClicked(QString name);

public slots:
    void on_pushButton_Delete_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildForm();

    // The form "SearchRecordItem".
    QLabel* m_labelItemName = nullptr;
    QPushButton* m_pushButtonDelete = nullptr;
    QString m_text;
    bool m_deleteOnHover = true;
    bool m_pressed = false;
};
