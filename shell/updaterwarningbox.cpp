/*
 * Registers a handler that turns each warning into a message box built later by a posted closure.
 */
#include "shell/updaterwarningbox.h"

#include "core/update/applifetime.h"
#include "core/update/sharedmemory.h"

#include <QApplication>
#include <QMessageBox>

void UpdaterWarningBox::install()
{
    SharedMemory::setWarningHandler(&UpdaterWarningBox::show);
}

void UpdaterWarningBox::show(const QString& title, const QString& text, bool question)
{
    // The values are captured by copy because the closure outlives this call.
    AppLifetime::post([title, text, question] {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        const QMessageBox::StandardButtons buttons =
            question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
        // show() returns at once, so the box lives on the heap and deletes itself on closing.
        auto* box = new QMessageBox(QMessageBox::Warning, title, text, buttons);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    });
}
