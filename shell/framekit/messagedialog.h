#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class PainterWidget;

// The modal message box of the whole client: a frameless dark box with a title line and close
// button, a main text, an optional grey sub text, and yes and cancel buttons. exec() returns 1
// for yes and 0 for cancel, close, Escape or the "EyeCareTip" notification. The box deletes
// itself when it closes and then notifies "EnableVlcPlayer".
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageDialog(QWidget* parent = nullptr);
    ~MessageDialog() override;

    void setTitle(const QString& title);
    void setMainInfo(const QString& text);
    void setSubInfo(const QString& text);
    void setYesText(const QString& text);
    void setCancelText(const QString& text);
    void setCancelStyle(const QString& styleSheet);
    void hideCancelButton();
    void wrapMainInfo();

public slots:
    void on_pushButton_yes_clicked();
    void on_pushButton_close_clicked();
    void on_pushButton_cancel_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();

    // The form "MessageDialog".
    QVBoxLayout* m_verticalLayout = nullptr;
    QWidget* m_widgetTitle = nullptr;
    QHBoxLayout* m_horizontalLayout3 = nullptr;
    QLabel* m_labelTitle = nullptr;
    QPushButton* m_pushButtonClose = nullptr;
    PainterWidget* m_widgetInfo = nullptr;
    QLabel* m_labelMainInfo = nullptr;
    QLabel* m_labelSubInfo = nullptr;
    QPushButton* m_pushButtonYes = nullptr;
    QPushButton* m_pushButtonCancel = nullptr;
};
