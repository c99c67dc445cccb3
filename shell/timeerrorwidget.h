#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The error page of the login window's clock check: a picture, a title, two lines of text and a
// button that ends the client. It tells of a wrong local clock or of a network whose time server
// cannot be looked up.
class TimeErrorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimeErrorWidget(QWidget* parent = nullptr);

    void setTimeError();
    void setLookupError();

signals:
    void closeLoginWight();

public slots:
    void on_pushButton_clicked();

private:
    void buildForm();
    void setTexts(const QString& picture, const QString& title, const QString& text1, const QString& text2);

    QLabel* m_label = nullptr;
    QLabel* m_labelTitle = nullptr;
    QLabel* m_labelText1 = nullptr;
    QLabel* m_labelText2 = nullptr;
    QPushButton* m_pushButton = nullptr;
};
