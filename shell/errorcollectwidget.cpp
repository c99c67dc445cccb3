/*
 * Asks for a description of the last crash and passes it on, as one step in a chain of windows.
 * slotVersionControlFinished either shows the dialog or, with no report found, signals at once
 * that the chain may go on. The OK button, the title bar's close button and a close by the window
 * system all end in answer, which sends the log entry, empties the text and emits the same signal.
 * The report's path is kept in m_logPath between the search and the answer. Meanwhile the text
 * handler holds the description to the limit and keeps the counter in step.
 */
#include "shell/errorcollectwidget.h"

#include "core/context/contexttask.h"
#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytitlebar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QFont yaHei(int pointSize)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    return font;
}

// The colour is part of the text itself, as a span, so these labels need no style sheet. The text
// is inserted as HTML: a "<" or "&" in it would have to be escaped. The parent owns the label.
QLabel* richLabel(QWidget* parent, const char* name, int pointSize, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(yaHei(pointSize));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<span style=\"color:#ffffff;\">%1</span>").arg(text));
    return label;
}

QString counterText(int left)
{
    // The first arg fills %1 and the second %2, so 37 characters left give 37/100.
    return QStringLiteral("您还能输入:%1/%2字符").arg(left).arg(ErrorCollectWidget::kTextLimit);
}

}  // namespace

ErrorCollectWidget::ErrorCollectWidget(QWidget* parent)
    : BaseWindow(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Answering or closing the dialog hands the chain on; it never ends the client.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The form has to exist before the rest: it fixes the width the title bar is derived from (751
    // - 22 = 729) and creates the widgets that are connected below.
    buildForm();
    placeDialogTitleBar(titleBar, width(), 11, QColor(255, 255, 255, 0), MyTitleBar::TitleCloseOnly);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &ErrorCollectWidget::slotPushButtonCloseClicked);

    m_textEditSuggest->setPlaceholderText(QStringLiteral("非必填"));
    m_labelCounter->setStyleSheet(QStringLiteral("QLabel{color:#FFFFFF;}"));
    // No textChanged signal has come yet, so the full allowance is set by hand.
    m_labelCounter->setText(counterText(kTextLimit));
    connect(m_pushButtonOk, &QPushButton::clicked, this, &ErrorCollectWidget::on_pushButton_ok_clicked);
    connect(m_textEditSuggest, &QPlainTextEdit::textChanged, this,
            &ErrorCollectWidget::on_textEdit_suggest_textChanged);
    centerOnScreen();
}

// Stacks four blocks, each a named widget with an outer and an inner layout: title, apology,
// description and button. The counter is left without text here; the constructor fills it. Child
// widgets belong to their parents, so nothing needs deleting.
void ErrorCollectWidget::buildForm()
{
    setObjectName(QStringLiteral("ErrorCollectWidget"));
    setFixedSize(751, 519);
    setWindowTitle(QStringLiteral("错误收集"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* body = new QVBoxLayout();
    body->setObjectName(QStringLiteral("verticalLayout"));
    body->setSpacing(10);
    body->setContentsMargins(10, 7, 10, 10);
    outer->addLayout(body);

    // Title row.
    auto* widgetTitle = new QWidget(this);
    widgetTitle->setObjectName(QStringLiteral("widget_title"));
    auto* titleOuter = new QHBoxLayout(widgetTitle);
    titleOuter->setObjectName(QStringLiteral("horizontalLayout_4"));
    titleOuter->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout();
    titleRow->setObjectName(QStringLiteral("horizontalLayout_title"));
    titleRow->setContentsMargins(0, 0, 0, 10);
    titleRow->addStretch();
    titleRow->addWidget(richLabel(widgetTitle, "label_title", 12, QStringLiteral("错误收集")));
    titleRow->addStretch();
    titleOuter->addLayout(titleRow);
    body->addWidget(widgetTitle);

    // The apology.
    auto* widgetSorry = new QWidget(this);
    widgetSorry->setObjectName(QStringLiteral("widget_sorry"));
    auto* sorryOuter = new QVBoxLayout(widgetSorry);
    sorryOuter->setObjectName(QStringLiteral("verticalLayout_6"));
    auto* sorry = new QVBoxLayout();
    sorry->setObjectName(QStringLiteral("verticalLayout_sorry"));
    sorry->setSpacing(6);
    sorry->setContentsMargins(15, 30, 15, 0);
    sorry->addWidget(richLabel(widgetSorry, "label_sorry1", 12, QStringLiteral("检测到程序上次异常退出")));
    QLabel* sorry2 = richLabel(widgetSorry, "label_sorry2", 10,
                               QStringLiteral("对此引起的不便我们深表歉意,希望您能将发生此异常的步骤反馈给我们,"
                                              "帮助我们改进产品质量,为您提供更优质的服务"));
    // The span in the text still makes Qt treat it as rich text under AutoText, so the white
    // colour is kept.
    sorry2->setTextFormat(Qt::AutoText);
    sorry2->setFixedHeight(53);
    // The sentence is too long for one line; wrapping lets it use the fixed height of 53 instead
    // of asking for more width.
    sorry2->setWordWrap(true);
    sorry->addWidget(sorry2);
    sorryOuter->addLayout(sorry);
    body->addWidget(widgetSorry);

    // The user's description with its counter.
    auto* widgetSuggest = new QWidget(this);
    widgetSuggest->setObjectName(QStringLiteral("widget_userSuggest"));
    auto* suggestOuter = new QVBoxLayout(widgetSuggest);
    suggestOuter->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* suggest = new QVBoxLayout();
    suggest->setObjectName(QStringLiteral("verticalLayout_userSuggest"));
    suggest->setSpacing(15);
    suggest->setContentsMargins(15, 5, 15, 22);
    auto* labelRow = new QHBoxLayout();
    labelRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->addWidget(
        richLabel(widgetSuggest, "label", 10, QStringLiteral("用户描述：（发生异常时的步骤，及您的意见和建议）")));
    labelRow->addStretch();
    m_labelCounter = new QLabel(widgetSuggest);
    m_labelCounter->setObjectName(QStringLiteral("label_2"));
    m_labelCounter->setFont(yaHei(10));
    labelRow->addWidget(m_labelCounter);
    suggest->addLayout(labelRow);
    m_textEditSuggest = new QPlainTextEdit(widgetSuggest);
    m_textEditSuggest->setObjectName(QStringLiteral("textEdit_suggest"));
    m_textEditSuggest->setFixedHeight(141);
    m_textEditSuggest->setFont(yaHei(10));
    suggest->addWidget(m_textEditSuggest);
    suggestOuter->addLayout(suggest);
    body->addWidget(widgetSuggest);

    // The OK button.
    auto* widgetOk = new QWidget(this);
    widgetOk->setObjectName(QStringLiteral("widget_ok"));
    auto* okOuter = new QHBoxLayout(widgetOk);
    okOuter->setObjectName(QStringLiteral("horizontalLayout_5"));
    okOuter->setContentsMargins(0, 0, 0, 0);
    auto* okRow = new QHBoxLayout();
    okRow->setObjectName(QStringLiteral("horizontalLayout_ok"));
    okRow->setContentsMargins(15, 0, 15, 15);
    okRow->addStretch();
    m_pushButtonOk = new QPushButton(QStringLiteral("确定"), widgetOk);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButton_ok"));
    m_pushButtonOk->setFixedSize(152, 48);
    m_pushButtonOk->setFont(yaHei(12));
    m_pushButtonOk->setCursor(Qt::PointingHandCursor);
    // The radius of 24 is half the button's height of 48, which rounds its ends fully. The padding
    // in the pressed state shifts the caption a little, as if pushed in.
    m_pushButtonOk->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:24px;}"
        "QPushButton:hover{background-color:rgb(47, 172, 237);}"
        "QPushButton:pressed{background-color:rgb(14, 135, 228);padding-left:3px;padding-top:3px;}"));
    okRow->addWidget(m_pushButtonOk);
    okOuter->addLayout(okRow);
    body->addWidget(widgetOk);
}

void ErrorCollectWidget::slotVersionControlFinished()
{
    // The search fills m_logPath, which answer sends later. When it finds a report the chain waits
    // here, and the signal comes from answer instead.
    if (ContextTask::findDumpFile(&m_logPath)) {
        show();
        return;
    }
    emit sigErrorCollectClose();
    hide();
}

// Runs after each change, whether typed, pasted or made by the program. Text within the limit just
// updates the counter; longer text is cut and set again, which calls this slot a second time.
void ErrorCollectWidget::on_textEdit_suggest_textChanged()
{
    const QString text = m_textEditSuggest->toPlainText();
    // Length counts UTF-16 units, so a character outside the basic plane, such as many emoji, uses
    // up two.
    const int excess = text.length() - kTextLimit;
    if (excess > 0) {
        // The characters just typed or pasted (those before the cursor) go again.
        const int cursorAt = m_textEditSuggest->textCursor().position();
        // With 103 characters and the cursor at 50, excess is 3 and the characters at 47 to 49 are
        // removed, leaving the text behind the cursor alone. If the cursor stands closer to the
        // start than excess, the lower bound of 0 makes the cut begin at the first character.
        const int from = qMax(0, cursorAt - excess);
        QString shortened = text;
        shortened.remove(from, excess);
        m_textEditSuggest->setPlainText(shortened);  // comes back here with the counter only
        // setPlainText puts the cursor back at the start, so it is returned to the place of the
        // cut, 47 in the example, and typing can go on there.
        QTextCursor cursor = m_textEditSuggest->textCursor();
        cursor.setPosition(qMin(from, shortened.length()));
        m_textEditSuggest->setTextCursor(cursor);
        return;
    }
    m_labelCounter->setText(counterText(kTextLimit - text.length()));
}

// The one way out for a shown dialog that is answered or closed. m_logPath is not reset; the next
// search is given the same field.
void ErrorCollectWidget::answer(const QString& description)
{
    ContextTask::addLogInfo(description, m_logPath, true);
    // Clearing fires textChanged, which also takes the counter back to 100, so a later show starts
    // fresh.
    m_textEditSuggest->clear();
    emit sigErrorCollectClose();
    hide();
}

void ErrorCollectWidget::on_pushButton_ok_clicked()
{
    answer(m_textEditSuggest->toPlainText());
}

void ErrorCollectWidget::slotPushButtonCloseClicked()
{
    // An empty description still sends the log entry, but whatever was typed is dropped.
    answer(QString());
}

void ErrorCollectWidget::slotPushButtonShowClicked()
{
    // Shows the dialog without a new search, so an answer uses the path m_logPath already holds.
    show();
}

void ErrorCollectWidget::closeEvent(QCloseEvent* event)
{
    // A close from the window system must not leave the chain waiting, so it counts as an answer
    // without a description. answer hides the window and does not call close(), so it does not
    // lead back here.
    slotPushButtonCloseClicked();
    BaseWindow::closeEvent(event);
}

void ErrorCollectWidget::paintEvent(QPaintEvent* event)
{
    BaseWindow::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(32, 32, 32));
    // The divider below the title runs from 11 to 740 in the 751-pixel dialog, the same span as
    // the title bar. It is drawn after the base class so that it stays on top.
    painter.drawLine(11, 50, width() - 11, 50);
}
