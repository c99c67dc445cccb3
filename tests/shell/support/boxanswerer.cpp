/*
 * Polls for a visible message box and clicks it away with the next queued answer. A timer started
 * in the constructor drives poll(), so answering depends on a running event loop, which may be the
 * box's own. poll() finds the box, stores its texts, runs the test's callback and then clicks.
 * Boxes met while no answer is queued are neither recorded nor touched.
 */
#include "tests/shell/support/boxanswerer.h"

#include "shell/framekit/messagedialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

QString childText(QWidget* box, const char* name)
{
    // isVisibleTo() asks whether the child would show along with the box, so a deliberately hidden
    // text reads as empty even if the box itself is not on screen.
    if (auto* label = box->findChild<QLabel*>(QLatin1String(name)))
        return label->isVisibleTo(box) ? label->text() : QString();
    if (auto* button = box->findChild<QPushButton*>(QLatin1String(name)))
        return button->isVisibleTo(box) ? button->text() : QString();
    return QString();
}

}  // namespace

BoxAnswerer::BoxAnswerer(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

MessageDialog* BoxAnswerer::shownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<MessageDialog*>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

BoxAnswerer::Box BoxAnswerer::describe(MessageDialog* box)
{
    return Box{box->windowTitle(),
               childText(box, "label_title"),
               childText(box, "label_mainInfo"),
               childText(box, "label_subInfo"),
               childText(box, "pushButton_yes"),
               childText(box, "pushButton_cancel")};
}

QStringList BoxAnswerer::titles() const
{
    QStringList titles;
    for (const Box& box : m_seen)
        titles << box.title;
    return titles;
}

void BoxAnswerer::poll()
{
    MessageDialog* box = shownBox();
    // Leaving before the recording step means that seen() and count() cover just the boxes reached
    // with an answer at hand.
    if (!box || m_answers.isEmpty())
        return;
    if (box != m_current) {
        m_current = box;
        m_seen << describe(box);
    }
    // The answer is used up here, even if the box turns out to lack the named button.
    const Answer answer = m_answers.takeFirst();
    if (m_beforeAnswer)
        m_beforeAnswer(box);
    const char* button = answer == Yes ? "pushButton_yes" : answer == Cancel ? "pushButton_cancel" : "pushButton_close";
    if (auto* target = box->findChild<QPushButton*>(QLatin1String(button)))
        target->click();
    // Forgetting the box lets the same object be recorded again when it is shown a second time.
    m_current = nullptr;
}
