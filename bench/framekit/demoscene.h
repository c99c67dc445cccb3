#pragma once

#include <QList>
#include <QPointer>

#include "shell/framekit/messagedialog.h"
#include <QStringList>

class DemoBackdrop;
class DemoMainWindow;
class MessageDialog;
class QWidget;

// The demo's windows arranged for a picture of the whole frame kit at once: the main window on
// the home tab with the search history open, the dialog, and a question box.
class DemoScene
{
public:
    explicit DemoScene(bool withBackdrop);
    ~DemoScene();

    // Ten recent searches, newest first.
    static QStringList sampleHistory();

    // Shows every window; the question box runs without blocking (open()).
    void stage();
    // Opens the search history under the search box.
    void openSearchHistory();
    // The top-level windows from the bottom of the stack to the top.
    QList<QWidget*> stackingOrder() const;

    DemoBackdrop* backdrop() const { return m_backdrop; }
    DemoMainWindow* mainWindow() const { return m_main; }
    MessageDialog* question() const { return m_question; }

private:
    DemoBackdrop* m_backdrop = nullptr;
    DemoMainWindow* m_main = nullptr;
    QPointer<MessageDialog> m_question;
};
