/*
 * Builds and fills the two lines of a lesson row for the classes derived from it. A derived class
 * calls buildLines() first, since that creates the labels and buttons the setters write to; the
 * setters then store the lesson's data and show part of it. The trial badge and the member lock
 * share one label, and its text tells them apart: empty text means the lock. Clicks on the
 * course-ware buttons leave as signals carrying the stored id as a number.
 */
#include "lesson/lessonrowwidget.h"

#include "lesson/lessonresources.h"
#include "lesson/lessonstyles.h"

#include "shell/framekit/elidetext.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTrialText = QStringLiteral("试看");

QLabel* smallLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(LessonStyles::yaHei(8));
    return label;
}

QPushButton* stripButton(const QString& name, const QString& picture, QWidget* parent)
{
    return LessonStyles::pictureButton(name, LessonStyles::pictureStripButton(picture), parent);
}

// A button and its label, 5 pixels apart.
QHBoxLayout* buttonGroup(QPushButton* button, QLabel* label)
{
    // Made without a parent: addLayout() in buildLines() takes the layout over, and the widgets
    // already belong to the body.
    auto* group = new QHBoxLayout;
    group->setSpacing(5);
    group->setContentsMargins(0, 0, 0, 0);
    group->addWidget(button);
    group->addWidget(label);
    return group;
}

// "00%1" cut to its last two characters.
QString twoDigits(qint64 value)
{
    // 7 gives "007" and so "07", while 123 gives "00123" and so "23".
    return QStringLiteral("00%1").arg(value).right(2);
}

}  // namespace

LessonRowWidget::LessonRowWidget(QWidget* parent)
    : QWidget(parent)
{
    LessonResources::ensureLoaded();
}

QWidget* LessonRowWidget::buildLines(QWidget* parent)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("widget_bottom"));
    auto* lines = new QVBoxLayout(body);
    lines->setSpacing(0);
    lines->setContentsMargins(0, 0, 0, 0);

    auto* titleLine = new QHBoxLayout;
    titleLine->setObjectName(QStringLiteral("horizontalLayout_Label"));
    titleLine->setSpacing(0);
    titleLine->setContentsMargins(0, 0, 15, 0);
    m_labelTitle = new QLabel(body);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setFont(LessonStyles::yaHei(10));
    titleLine->addWidget(m_labelTitle);
    titleLine->addStretch();
    m_labelTest = smallLabel(QStringLiteral("label_test"), kTrialText, body);
    m_labelTest->setStyleSheet(
        QStringLiteral("QLabel{color:white;background-color:rgba(47, 179, 255, 255);border-radius:2px;}"));
    // Matters for the lock picture only: a pixmap is stretched to the label's size, text is not.
    m_labelTest->setScaledContents(true);
    m_labelTest->setAlignment(Qt::AlignCenter);
    titleLine->addWidget(m_labelTest);
    lines->addLayout(titleLine);

    auto* lengthLine = new QHBoxLayout;
    lengthLine->setObjectName(QStringLiteral("horizontalLayout"));
    lengthLine->setSpacing(15);
    lengthLine->setContentsMargins(0, 0, 15, 0);
    m_labelTime = new QLabel(body);
    m_labelTime->setObjectName(QStringLiteral("label_time"));
    m_labelTime->setFont(LessonStyles::yaHei(9));
    lengthLine->addWidget(m_labelTime);
    lengthLine->addStretch();
    m_pushButtonDownDoc =
        stripButton(QStringLiteral("pushButton_downdoc"), QStringLiteral(":/new/icon/image/docementdpwn.png"), body);
    m_labelDown = smallLabel(QStringLiteral("label_down"), QStringLiteral("下载课件"), body);
    lengthLine->addLayout(buttonGroup(m_pushButtonDownDoc, m_labelDown));
    m_pushButtonDoc = stripButton(QStringLiteral("pushButton_doc"), QStringLiteral(":/new/icon/image/document.png"), body);
    m_labelDoc = smallLabel(QStringLiteral("label_doc"), QStringLiteral("查看课件"), body);
    m_labelDoc->setAlignment(Qt::AlignCenter);
    lengthLine->addLayout(buttonGroup(m_pushButtonDoc, m_labelDoc));
    lines->addLayout(lengthLine);

    // The slots bear the names that QMetaObject::connectSlotsByName() looks for; calling it on the
    // row as well would connect them a second time and double the signals.
    connect(m_pushButtonDoc, &QPushButton::clicked, this, &LessonRowWidget::on_pushButton_doc_clicked);
    connect(m_pushButtonDownDoc, &QPushButton::clicked, this, &LessonRowWidget::on_pushButton_downdoc_clicked);

    // An explicit hide() outlasts the showing of the row, so these stay away until asked for;
    // setDocButtonsVisible() brings back the viewing pair but not the download pair.
    m_pushButtonDoc->hide();
    m_labelDoc->hide();
    m_pushButtonDownDoc->hide();
    m_labelDown->hide();
    m_labelTest->adjustSize();
    m_labelTest->hide();
    return body;
}

void LessonRowWidget::setId(const QString& id)
{
    m_id = id;
}

void LessonRowWidget::setIndex(int index)
{
    m_index = index;
}

void LessonRowWidget::setTitle(const QString& title)
{
    m_title = title;
    // The cut fits the row's width at the time of this call; this class does not repeat it on a
    // resize, so a new width needs another setTitle().
    m_labelTitle->setText(elideText(m_labelTitle->font(), title, contentsRect().width()));
    m_labelTitle->setToolTip(title);
}

void LessonRowWidget::setFullTitle(const QString& title)
{
    m_fullTitle = title;
    setToolTip(title);
}

void LessonRowWidget::setTrialBadge(bool show)
{
    if (show) {
        m_labelTest->setText(kTrialText);
        const QFontMetrics metrics(m_labelTest->font());
        // Size and style are set again because setVipLock() may have left the label at 12 x 14 and
        // transparent; the 10 extra pixels leave 5 on each side of the centred text.
        m_labelTest->setFixedSize(metrics.horizontalAdvance(kTrialText) + 10, metrics.height());
        m_labelTest->setStyleSheet(
            QStringLiteral("QLabel{color:white;background-color:rgba(47, 179, 255, 255);border-radius:2px;}"));
    }
    m_labelTest->setVisible(show);
}

void LessonRowWidget::setVipLock(bool show)
{
    if (show) {
        m_labelTest->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border-radius:2px;}"));
        // The empty text is what isMemberLocked() tests; text set later would replace the picture.
        m_labelTest->setText(QString());
        m_labelTest->setFixedSize(12, 14);
        m_labelTest->setPixmap(QPixmap(QStringLiteral(":/new/icon/image/memberLock.png")));
    }
    // Both badge setters end on the same label, so the last call decides: setVipLock(false) after
    // setTrialBadge(true) hides the trial badge too.
    m_labelTest->setVisible(show);
}

bool LessonRowWidget::isMemberLocked() const
{
    // Shown within the row, not on screen: the rows of a window that is still hidden count too.
    return m_labelTest->isVisibleTo(this) && m_labelTest->text().isEmpty();
}

bool LessonRowWidget::hasNoTrialText() const
{
    return m_labelTest->text().isEmpty();
}

void LessonRowWidget::setDocButtonsVisible(bool visible)
{
    m_pushButtonDoc->setVisible(visible);
    m_labelDoc->setVisible(visible);
    // Kept apart from the widgets' visibility, which is false while the window is hidden, so
    // hasDocButtons() does not depend on the screen.
    m_docButtonsShown = visible;
}

void LessonRowWidget::setCoursewarePath(const QString& path)
{
    m_coursewarePath = path;
}

void LessonRowWidget::setCoursewareType(int type)
{
    m_coursewareType = type;
}

QString LessonRowWidget::lengthText(const QString& seconds)
{
    bool number = false;
    const double value = seconds.toDouble(&number);
    // Truncated towards zero; what fits no 64-bit count of seconds reads 0 as well.
    const bool fits = number && std::isfinite(value) && std::fabs(value) < 9.0e18;
    // 9.0e18 lies below the qint64 limit of about 9.22e18, so the cast cannot overflow.
    const qint64 total = fits ? qint64(value) : 0;
    // "3725.9" gives 3725: 1 hour, 62 % 60 = 2 minutes and 3725 - 62 * 60 = 5 seconds, shown as
    // "01:02:05".
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 rest = total - (total / 60) * 60;
    return QStringLiteral("%1:%2:%3").arg(twoDigits(hours), twoDigits(minutes), twoDigits(rest));
}

void LessonRowWidget::showLength(const QString& seconds)
{
    m_seconds = seconds;
    m_labelTime->setText(lengthText(seconds));
}

void LessonRowWidget::setLineStyle(const QString& styleSheet)
{
    m_labelTitle->setStyleSheet(styleSheet);
    m_labelTime->setStyleSheet(styleSheet);
}

void LessonRowWidget::on_pushButton_doc_clicked()
{
    emit sigDocumentClicked(m_id.toInt());
}

void LessonRowWidget::on_pushButton_downdoc_clicked()
{
    emit sigDownDocumentClicked(m_id.toInt());
}
