#pragma once

#include "shell/framekit/basewindow.h"

#include <QMap>
#include <QString>

class QLabel;
class QPushButton;
class UpdaterLauncher;

// The version window, first of the start-up chain. It sends the version request from its
// constructor: the classic version check, or, with "UpdateSwitch" on in switch.ini, the online
// update check as well, whose forced or full update is handed to the separate updater program
// (the client then ends). After the crash feedback dialog has had its turn it shows the small
// update dialog when the version check asked for it, or makes the login decision: automatic
// login with a remembered login at most a day old, or the login window.
class UpdateSystemWidget : public BaseWindow
{
    Q_OBJECT
public:
    explicit UpdateSystemWidget(QWidget* parent = nullptr);

    // What the version check said (for the windows that follow and for tests).
    QString downloadUrl() const { return m_url; }
    bool isUpdateNeeded() const { return m_updateNeeded; }
    bool isUpdateOptional() const { return m_updateOptional; }

signals:
    void sigButtonDownClicked();
    void sigShowLoginWidget(int code);
    void sigVersionControlFinished();
    void sigVersionUpdateType(bool ret, QMap<QString, QString> map);

public slots:
    void on_pushButton_down_clicked();
    void on_pushButton_cancel_clicked();
    void slotVersionControl(bool ok, QMap<QString, QString> data);
    void slotVersionUpdate(bool ret, QString message, QMap<QString, QString> map);
    void slotOpenWebFinish();
    void slotErrorCollectClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void loginDecision();
    void handOverToUpdater(const QStringList& arguments);
    void updaterFinished(bool started);

    QString m_url;
    bool m_updateNeeded = false;
    bool m_updateOptional = false;
    UpdaterLauncher* m_launcher = nullptr;
    QLabel* m_labelTitle = nullptr;
    QLabel* m_labelContext = nullptr;
    QPushButton* m_pushButtonCancel = nullptr;
    QPushButton* m_pushButtonDown = nullptr;
};
