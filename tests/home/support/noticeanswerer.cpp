/*
 * Looks every 30 ms for an active modal MessageDialog, notes its texts and presses yes; the timer
 * keeps firing inside the event loop of exec(), which frees the blocked caller.
 */
#include "tests/home/support/noticeanswerer.h"

#include "shell/framekit/messagedialog.h"

#include <QApplication>
#include <QLabel>

NoticeAnswerer::NoticeAnswerer()
{
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, &NoticeAnswerer::look);
    m_timer.start();
}

void NoticeAnswerer::look()
{
    auto* box = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
    if (!box)
        return;
    const auto text = [box](const char* name) { return box->findChild<QLabel*>(QLatin1String(name))->text(); };
    m_notices << text("label_title") + '|' + text("label_mainInfo") + '|' + text("label_subInfo");
    box->on_pushButton_yes_clicked();
}
