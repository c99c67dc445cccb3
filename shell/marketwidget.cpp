/*
 * Shows one marketing picture on a dimmed surface, with an optional countdown above it and a close
 * button below. The constructor takes everything from the offer map, builds the form, sizes the
 * picture and starts the timer. A click on the picture starts the offer's web, membership or
 * course page and then closes the widget. The close button and the end of the countdown close it
 * too, and closing deletes it, so a plain pointer must not be kept past that.
 */
#include "shell/marketwidget.h"

#include "core/context/contexttask.h"
#include "shell/mainwindowresources.h"
#include "shell/membershippage.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

// The pop-up request hands the user id out as id x 5 + 100.
constexpr qint64 kUserIdFactor = 5;
constexpr qint64 kUserIdOffset = 100;

// The anchors cover the whole text, so an empty string, a sign, a space or a trailing line break
// is refused.
bool isDecimal(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

QString secondsText(int seconds)
{
    return QString::number(seconds) + QLatin1Char('s');
}

}  // namespace

MarketWidget::MarketWidget(QVariantMap map, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_owner(parent)
{
    // The pictures must be registered before the style sheet below names closeIcon.png.
    MainWindowResources::ensureLoaded();
    buildForm();
    resize(size);
    // Set before the picture is read, because an unreadable picture closes the widget from inside
    // this constructor. The deletion waits for the event loop, so the remaining set-up still works
    // on a live object.
    setAttribute(Qt::WA_DeleteOnClose);

    m_picturePath = map.value(QStringLiteral("destpath")).toString();
    m_actionData = map.value(QStringLiteral("activeData")).toString();
    m_userId = map.value(QStringLiteral("userid")).toString();
    m_secondsLeft = map.value(QStringLiteral("showTime")).toInt();
    m_actionType = map.value(QStringLiteral("activeType")).toInt();
    const int showTimeType = map.value(QStringLiteral("showTimeType")).toInt();

    // The picture is read by its content and shown as a picture; its file name is the service's
    // and means nothing to the program.
    QImageReader reader(m_picturePath);
    reader.setDecideFormatFromContent(true);
    const QImage picture = m_picturePath.isEmpty() ? QImage() : reader.read();
    if (picture.isNull()) {
        close();
    } else {
        // The longer side gets half of the given size, and the huge other bound never limits, so
        // the ratio sets the second side. With a size of 1000 x 600, a 1600 x 800 picture becomes
        // 500 x 250; a square counts as upright, so 400 x 400 becomes 300 x 300.
        const QSize scaled = picture.width() > picture.height()
            ? picture.size().scaled(size.width() / 2, std::numeric_limits<int>::max() / 4, Qt::KeepAspectRatio)
            : picture.size().scaled(std::numeric_limits<int>::max() / 4, size.height() / 2, Qt::KeepAspectRatio);
        // The added height is for the countdown row, the close button and the spacing that share
        // the column with the picture.
        m_widgetImage->setFixedSize(scaled.width(), scaled.height() + 94);
        m_pushButtonImage->setIcon(QPixmap::fromImage(picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        m_pushButtonImage->setIconSize(scaled);
    }

    // A zero in either value means no countdown: the picture then stays until it is clicked or
    // closed.
    if (showTimeType != 0 && m_secondsLeft != 0) {
        m_labelTime->setText(secondsText(m_secondsLeft));
        m_countdownTimer = new QTimer(this);
        m_countdownTimer->setInterval(1000);
        connect(m_countdownTimer, &QTimer::timeout, this, &MarketWidget::slotCountTimer);
        m_countdownTimer->start();
    } else {
        m_labelTime->hide();
    }

    m_pushButtonClose->setFixedSize(32, 32);
    m_pushButtonClose->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/image/closeIcon.png) 0 64 0 0 ;border-top-right-radius:3}"
        "QPushButton:hover{border-image:url(:/image/closeIcon.png) 0 32 0 32;border-top-right-radius:3 }"
        "QPushButton:pressed{border-image:url(:/image/closeIcon.png) 0 0 0 64;border-top-right-radius:3}"));
    m_pushButtonImage->setStyleSheet(QStringLiteral("QPushButton{border:0px;border-top-right-radius:3}"));
    connect(m_pushButtonImage, &QPushButton::clicked, this, &MarketWidget::on_pushButton_image_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &MarketWidget::on_pushButtonClose_clicked);
}

void MarketWidget::buildForm()
{
    setObjectName(QStringLiteral("MarketWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(718, 522);

    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addStretch();
    m_widgetImage = new QWidget(this);
    m_widgetImage->setObjectName(QStringLiteral("widget_image"));
    row->addWidget(m_widgetImage);
    row->addStretch();

    auto* column = new QVBoxLayout(m_widgetImage);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(15);
    column->setContentsMargins(0, 0, 0, 0);
    auto* timeRow = new QHBoxLayout;
    timeRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    timeRow->addStretch();
    m_labelTime = new QLabel(QStringLiteral("30"), m_widgetImage);
    m_labelTime->setObjectName(QStringLiteral("labelTime"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    m_labelTime->setFont(font);
    m_labelTime->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    m_labelTime->setAlignment(Qt::AlignCenter);
    timeRow->addWidget(m_labelTime);
    column->addLayout(timeRow);
    m_pushButtonImage = new QPushButton(m_widgetImage);
    m_pushButtonImage->setObjectName(QStringLiteral("pushButton_image"));
    m_pushButtonImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pushButtonImage->setCursor(Qt::PointingHandCursor);
    m_pushButtonImage->setFocusPolicy(Qt::NoFocus);
    // The stretch factor gives the picture button the height that the two other rows leave over.
    column->addWidget(m_pushButtonImage, 1);
    auto* closeRow = new QHBoxLayout;
    closeRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    closeRow->addStretch();
    m_pushButtonClose = new QPushButton(m_widgetImage);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setCursor(Qt::PointingHandCursor);
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    closeRow->addWidget(m_pushButtonClose);
    closeRow->addStretch();
    column->addLayout(closeRow);
}

// Undoes the encoding and returns -1 for anything it cannot have produced: "310" gives 42 and
// "100" gives 0, while "103" leaves a remainder and a number too long for 64 bits fails to
// convert. The lower bound is needed as well, since 90 would pass the remainder test and give -2.
qint64 MarketWidget::decodeUserId(const QString& encoded)
{
    if (!isDecimal(encoded))
        return -1;
    bool ok = false;
    const qint64 code = encoded.toLongLong(&ok);
    if (!ok || code < kUserIdOffset || (code - kUserIdOffset) % kUserIdFactor != 0)
        return -1;
    return (code - kUserIdOffset) / kUserIdFactor;
}

// Returns an empty string when the course id is not decimal, which the click handler takes as
// nothing to open. A user id that cannot be decoded does not stop the page; it goes out as 0.
QString MarketWidget::coursePageUrl() const
{
    if (!isDecimal(m_actionData))
        return QString();
    const qint64 userId = decodeUserId(m_userId);
    return ContextTask::userCenterBaseUrl()
        + QStringLiteral("view/excellent/desktop_excellent_info.html?courseId=%1&userId=%2")
              .arg(m_actionData)
              .arg(userId < 0 ? 0 : userId);
}

// Each action that starts also closes the widget; an empty address, a bad course id or an unknown
// type leaves it open.
void MarketWidget::on_pushButton_image_clicked()
{
    switch (m_actionType) {
    case OpenWebPage:
        if (m_actionData.isEmpty())
            return;
        ContextTask::openWebUrl(m_actionData, true);
        close();
        return;
    case OpenMembership:
        if (MembershipPage::opensInsideClient()) {
            emit signalVipClicked();
        } else {
            // The owner is handed over rather than this widget, which is closed and deleted right
            // afterwards.
            MembershipPage::openInBrowser(m_owner);
        }
        close();
        return;
    case OpenCourse: {
        // Only a course id of decimal digits becomes part of the page address.
        const QString url = coursePageUrl();
        if (url.isEmpty())
            return;
        ContextTask::openWebViewUrl(url, true);
        close();
        return;
    }
    default:
        return;
    }
}

// Runs once a second. From 3 the label shows 2s, 1s and 0s, and the fourth tick closes the widget.
void MarketWidget::slotCountTimer()
{
    QMutexLocker locker(&m_countdownLock);
    if (m_secondsLeft != 0) {
        --m_secondsLeft;
        m_labelTime->setText(secondsText(m_secondsLeft));
        return;
    }
    // Stopped first so that no further tick arrives before the deferred deletion, which also lets
    // the lock be released while its mutex still exists.
    m_countdownTimer->stop();
    close();
}

void MarketWidget::on_pushButtonClose_clicked()
{
    close();
}

void MarketWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(80, 80, 80, 100));
    // Ended before the base handler runs, because only one painter may be active on a widget at a
    // time.
    painter.end();
    QWidget::paintEvent(event);
}
