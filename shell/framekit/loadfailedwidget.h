#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The page shown in place of content that failed to load: a picture, the line
// "当前网络环境差请重新加载" and the button "重新加载". The button reports sigReloadClicked();
// what reloading means is the owner's business. Made for the dark panels it is shown on.
class LoadFailedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LoadFailedWidget(QWidget* parent = nullptr);

public slots:
    void on_pushButton_load_clicked();

signals:
    void sigReloadClicked();

private:
    void buildForm();

    // The form "LoadFailedWidget".
    QVBoxLayout* m_verticalLayout = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QLabel* m_labelImage = nullptr;
    QWidget* m_widget = nullptr;
    QVBoxLayout* m_verticalLayout2 = nullptr;
    QLabel* m_labelInfo = nullptr;
    QHBoxLayout* m_horizontalLayout2 = nullptr;
    QPushButton* m_pushButtonLoad = nullptr;
};
