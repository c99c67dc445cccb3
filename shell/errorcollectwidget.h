#pragma once

#include "shell/framekit/basewindow.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The crash feedback dialog of the start-up chain. After the version step it looks for a crash
// report the last run left in the dump folder; when there is one it asks what the user was doing
// and sends a log report with that description and the report's remote log path. Whatever the
// user does, it then hands the chain back to the version window. The report file itself is
// uploaded after the next sign-in.
//
// The dialog never ends the client: closing it (also by the window system) answers it like its
// close button and only hides it.
class ErrorCollectWidget : public BaseWindow
{
    Q_OBJECT
public:
    static constexpr int kTextLimit = 100;

    explicit ErrorCollectWidget(QWidget* parent = nullptr);

    QString logPath() const { return m_logPath; }

signals:
    void sigErrorCollectClose();

public slots:
    void slotPushButtonCloseClicked();
    void slotPushButtonShowClicked();
    void on_pushButton_ok_clicked();
    void on_textEdit_suggest_textChanged();
    void slotVersionControlFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    // Sends the report with `description`, clears the text and hands the chain on.
    void answer(const QString& description);

    QString m_logPath;
    QLabel* m_labelCounter = nullptr;
    QPlainTextEdit* m_textEditSuggest = nullptr;
    QPushButton* m_pushButtonOk = nullptr;
};
