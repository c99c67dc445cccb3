/*
 * Fills a MessageDialog from the given texts, runs it modally and hands back its answer; the
 * update failure notice is one fixed call of the same path.
 */
#include "shell/shellquestion.h"

#include "shell/framekit/messagedialog.h"

QString ShellQuestion::cancelStyle()
{
    return QStringLiteral(
        "QPushButton{color:white;background-color:#464B50;border-radius:18px;}"
        "QPushButton:hover{color:#2DB7FF;background-color:#464B50}"
        "QPushButton:pressed{color:#2DB7FF;background-color:#464646;padding-left:3px;padding-top:3px;}");
}

int ShellQuestion::ask(QWidget* parent, const QString& windowTitle, const QString& title, const QString& mainText,
                       const QString& subText, const QString& yesText, const QString& cancelText)
{
    // The box deletes itself when it closes.
    auto* box = new MessageDialog(parent);
    box->setWindowTitle(windowTitle);
    box->setTitle(title);
    box->setMainInfo(mainText);
    if (!subText.isEmpty())
        box->setSubInfo(subText);
    box->setYesText(yesText);
    // Null and empty differ here: QString() hides the button, while an empty but non-null text
    // keeps it, without a caption.
    if (cancelText.isNull()) {
        box->hideCancelButton();
    } else {
        box->setCancelText(cancelText);
        box->setCancelStyle(cancelStyle());
    }
    // Blocks in a nested event loop until the user answers. The box must not be touched
    // afterwards.
    return box->exec();
}

// The answer is dropped, so both buttons merely close the notice.
void ShellQuestion::updateFailed(QWidget* parent)
{
    ask(parent, QStringLiteral("错误"), QStringLiteral("更新失败"), QStringLiteral("关键性文件损坏，请重新安装客户端！"),
        QString(), QStringLiteral("确认"), QStringLiteral("取消"));
}
