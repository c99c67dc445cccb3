#pragma once

#include "shell/framekit/basewindow.h"

class DemoDialog;
class QLabel;
class TitleBarGallery;

// A main window built like the client's: the full title bar with tabs and search box over a dark
// body, no shadow, sized by initMainGeometry. Its body shows the eight title-bar layouts and
// buttons that open the message boxes and the dialog.
class DemoMainWindow : public BaseWindow
{
    Q_OBJECT
public:
    explicit DemoMainWindow(QWidget* parent = nullptr);
    ~DemoMainWindow() override;

    MyTitleBar* bar() const { return titleBar; }
    TitleBarGallery* gallery() const { return m_gallery; }
    DemoDialog* dialog() const { return m_dialog; }
    // A question box ("提示信息", yes and the darker cancel button); the caller runs it.
    class MessageDialog* makeQuestion();

public slots:
    void slotTabButtonClicked(int index);
    void slotSearchStart(QString text);
    void slotAskQuestion();
    void slotShowNotice();
    void slotEyeCareSoon();
    void slotShowDialog();
    void slotEnableVlcPlayer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(const QString& text);

    TitleBarGallery* m_gallery = nullptr;
    DemoDialog* m_dialog = nullptr;
    QLabel* m_status = nullptr;
    int m_enableCount = 0;
};
