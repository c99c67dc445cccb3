#pragma once

#include "shell/framekit/basewindow.h"

#include <QMap>
#include <QString>
#include <QTimer>

// The main window, as far as the start-up chain needs it: it is shown on the home tab after a
// successful login and starts the eye-care timer, remembers the update type the version window
// reports, raises itself for a second start of the program, and opens the signed links the
// context answers in the system browser. Its pages come with the main window itself.
class MainWidget : public BaseWindow
{
    Q_OBJECT
public:
    static constexpr int kDefaultEyeCareMs = 1200000;

    explicit MainWidget(QWidget* parent = nullptr);

    // What the version window reported (for the update prompt and for tests).
    bool closeOnUpdate() const { return m_closeOnUpdate; }
    bool isUpdatePending() const { return m_updatePending; }
    QMap<QString, QString> updateInfo() const { return m_updateInfo; }
    int eyeCareInterval() const { return m_eyeCareTimer.interval(); }
    bool isEyeCareRunning() const { return m_eyeCareTimer.isActive(); }

signals:
    void sigShowLoginWidget();
    void sigFalseCode();
    void sigOpenWebFinish();

public slots:
    void slotVersionUpdateType(bool ret, QMap<QString, QString> map);
    void slotShowWidget();
    void slotOpenWebUrl(bool ok, QString url);

private:
    bool m_closeOnUpdate = false;
    bool m_updatePending = false;
    QMap<QString, QString> m_updateInfo;
    QTimer m_eyeCareTimer;
};
