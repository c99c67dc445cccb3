#pragma once

#include <QString>

class QWidget;

// The questions and notices the shell builds in code: modal message boxes of a window, whose
// cancel button has the questions' own look.
class ShellQuestion
{
public:
    // The style sheet of a question's cancel button.
    static QString cancelStyle();

    // Runs a modal box of `parent` and returns its answer: 1 for the yes button, 0 for cancel,
    // close, Escape or the "EyeCareTip" notification. A null `cancelText` hides the cancel
    // button (a notice); an empty `subText` shows none.
    static int ask(QWidget* parent, const QString& windowTitle, const QString& title, const QString& mainText,
                   const QString& subText, const QString& yesText, const QString& cancelText);

    // The notice that the updater could not be started.
    static void updateFailed(QWidget* parent);
};
