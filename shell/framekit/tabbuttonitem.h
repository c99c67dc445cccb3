#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// One tab of the title-bar tab row: a text cell that turns blue when selected. A click is
// reported once; the latch opens again only when the tab is deselected.
class TabButtonItem : public QWidget
{
    Q_OBJECT
public:
    explicit TabButtonItem(QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setText(const QString& text);
    QString text() const;
    void setIndex(int index);
    int index() const { return m_index; }

signals:
    void sigButtonItemClicked(int index);
    void sigButtonItemRemoved(int index);

public slots:
    void on_pushButton_clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildForm();

    bool m_clickLatch = false;
    int m_index = 0;
    bool m_selected = false;
    // The form "TabButtonItem".
    QWidget* m_widget = nullptr;
    QPushButton* m_pushButton = nullptr;
    QLabel* m_label = nullptr;
    QWidget* m_widget2 = nullptr;
};
