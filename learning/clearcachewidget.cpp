/*
 * Shows how much disk space four cache folders take and deletes the picked ones. Clicks on the
 * category buttons arrive in one slot, which finds the category by its sender and adds its number
 * to or takes it from m_selection, in step with a flag and the button's style. Confirming walks
 * that list, clears each folder, reads its size again and resets the selection. ContextTask does
 * the disk work, reached through a pair of function pointers per category. The form has to exist
 * before the title bar, styles and size labels are set up, since these use its buttons and width.
 */
#include "learning/clearcachewidget.h"

#include "core/context/contexttask.h"
#include "learning/learningresources.h"
#include "shell/framekit/mytitlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The hover colour is the same blue as the picked state; the picked style has no hover rule and so
// does not change under the mouse.
const QString kNotPicked = QStringLiteral(
    "QPushButton{color:white;background-color:#464B50;border-radius:2px;}"
    "QPushButton:hover{color:white;background-color:#2FB3FF;border-radius:2px;}");
const QString kPicked = QStringLiteral("QPushButton{color:white;background-color:#2FB3FF;border-radius:2px;}");
// The radius of 18 is half the confirm button's height of 36, which gives it fully round ends.
const QString kConfirm = QStringLiteral(
    "QPushButton{color:white;background-color:#ff2121;border-radius:18px;}"
    "QPushButton:hover{color:white;background-color:#f20c00;border-radius:18px;}"
    "QPushButton:pressed{color:white;background-color:#dc3023;border-radius:18px;}");

QFont yaHei(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// What a category reads and deletes.
struct Folder
{
    // Bytes in the folder; showSize counts a negative answer as 0.
    qint64 (*size)();
    bool (*clear)();
};

// Pairs the size and the delete function of one category, so that a size shown and a folder
// cleared cannot belong to different categories.
Folder folderOf(ClearCacheWidget::Category category)
{
    switch (category) {
    case ClearCacheWidget::Audio:
        return { &ContextTask::getAudioCacheSize, &ContextTask::clearAudioCache };
    case ClearCacheWidget::Video:
        return { &ContextTask::getVideoCacheSize, &ContextTask::clearVideoCache };
    case ClearCacheWidget::Pictures:
        return { &ContextTask::getPicCacheSize, &ContextTask::clearPicCache };
    case ClearCacheWidget::Documents:
        break;
    }
    // Documents leaves the switch and ends here, so that each path through the function returns a
    // pair.
    return { &ContextTask::getDocCacheSize, &ContextTask::clearDocCache };
}

// The order in which the loops visit the categories. A new category must be added here too, or its
// button does nothing and its size is not read.
const ClearCacheWidget::Category kCategories[] = { ClearCacheWidget::Audio, ClearCacheWidget::Video,
                                                   ClearCacheWidget::Pictures, ClearCacheWidget::Documents };

} // namespace

ClearCacheWidget::ClearCacheWidget(QWidget* parent)
    : BaseWindow(parent)
{
    // Comes before the form, ahead of any widget of this dialog.
    LearningResources::ensureLoaded();
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Tool);
    setWindowModality(Qt::ApplicationModal);
    // With this off, closing the dialog does not count towards Qt's rule of ending the program
    // with its last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
    initTitleBar();
    // Gives the buttons their first style sheets; buildForm leaves them unstyled.
    resetSelection();
    for (QPushButton* button : { m_pushButton, m_pushButton2, m_pushButton3, m_pushButton4, m_pushButton5 })
        connect(button, &QPushButton::clicked, this, &ClearCacheWidget::slotButtonClicked);
    // Each call also fills one size label pointer. showSize and sizeText follow these pointers, so
    // all four have to be set before the dialog is first shown.
    addLabels(m_pushButton, QStringLiteral("音频占用"), &m_audioSize);
    addLabels(m_pushButton2, QStringLiteral("视频占用"), &m_videoSize);
    addLabels(m_pushButton3, QStringLiteral("图片占用"), &m_picturesSize);
    addLabels(m_pushButton4, QStringLiteral("文稿占用"), &m_documentsSize);
    centerOnScreen();
    setResizable(false);
}

void ClearCacheWidget::buildForm()
{
    setObjectName(QStringLiteral("ClearCacheWidget"));
    setWindowTitle(QStringLiteral("Form"));
    // Fixes width() at once; initTitleBar computes the bar's width from it.
    setFixedSize(360, 375);
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(15);
    column->setContentsMargins(30, 5, 30, 0);

    m_label = new QLabel(QStringLiteral("清除缓存"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFixedHeight(60);
    m_label->setFont(yaHei(12, true));
    m_label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label);

    auto* toggles = new QVBoxLayout;
    toggles->setObjectName(QStringLiteral("verticalLayout_2"));
    toggles->setSpacing(20);
    auto toggleButton = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedHeight(36);
        button->setFont(yaHei(10));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_pushButton = toggleButton("pushButton");
    m_pushButton2 = toggleButton("pushButton_2");
    m_pushButton3 = toggleButton("pushButton_3");
    m_pushButton4 = toggleButton("pushButton_4");
    for (QPushButton* button : { m_pushButton, m_pushButton2, m_pushButton3, m_pushButton4 })
        toggles->addWidget(button);
    column->addLayout(toggles);
    // The expanding spacers above and below the confirm row share the spare height, so the row
    // floats between the toggles and the lower edge.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* confirmRow = new QHBoxLayout;
    confirmRow->setObjectName(QStringLiteral("horizontalLayout"));
    confirmRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButton5 = new QPushButton(QStringLiteral("确认清除"), this);
    m_pushButton5->setObjectName(QStringLiteral("pushButton_5"));
    m_pushButton5->setFixedSize(136, 36);
    m_pushButton5->setFont(yaHei(10));
    m_pushButton5->setCursor(Qt::PointingHandCursor);
    m_pushButton5->setFocusPolicy(Qt::NoFocus);
    confirmRow->addWidget(m_pushButton5);
    confirmRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(confirmRow);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Lays a caption and a size label inside the button itself, because a button's own text could not
// be split into two aligned parts. The labels ignore mouse presses, so a click on them still
// reaches the button.
void ClearCacheWidget::addLabels(QPushButton* button, const QString& caption, QLabel** sizeLabel)
{
    auto* row = new QHBoxLayout(button);
    // A little room before the caption, so that it does not touch the button's edge.
    row->setContentsMargins(12, 6, 0, 0);
    row->setSpacing(30);
    auto makeLabel = [button](const QString& text) {
        auto* label = new QLabel(text, button);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
        label->setFont(button->font());
        return label;
    };
    row->addWidget(makeLabel(caption));
    *sizeLabel = makeLabel(QString());
    (*sizeLabel)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(*sizeLabel);
}

// Fits the bar into the frame that paintEvent draws: it starts at x 11 and is 360 - 22 = 338 wide,
// so it ends at 349, one pixel inside the frame's right edge at 350.
void ClearCacheWidget::initTitleBar()
{
    titleBar->move(11, 16);
    titleBar->raise();
    titleBar->setBackgroundColor(255, 255, 255, 0);
    titleBar->setTitleBarType(MyTitleBar::TitleCloseOnly);
    titleBar->setWidthMargin(22);
    titleBar->setFixedWidth(width() - 22);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &ClearCacheWidget::slotPushButtonCloseClicked);
}

QPushButton* ClearCacheWidget::categoryButton(Category category) const
{
    switch (category) {
    case Audio:
        return m_pushButton;
    case Video:
        return m_pushButton2;
    case Pictures:
        return m_pushButton3;
    case Documents:
        break;
    }
    return m_pushButton4;
}

// Categories count from 1, hence the subtraction: Documents is 4 and takes index 3. The array must
// keep the order of the enum.
QLabel* ClearCacheWidget::sizeLabel(Category category) const
{
    QLabel* const labels[] = { m_audioSize, m_videoSize, m_picturesSize, m_documentsSize };
    return labels[category - Audio];
}

// Empty until the dialog has been shown once, as the labels are created without text.
QString ClearCacheWidget::sizeText(Category category) const
{
    return sizeLabel(category)->text();
}

// --- selection ---

void ClearCacheWidget::resetSelection()
{
    // Styles, flags and list describe the same selection and are reset together; resetting only
    // some of them would let a button look picked while confirm skips it.
    for (QPushButton* button : { m_pushButton, m_pushButton2, m_pushButton3, m_pushButton4 })
        button->setStyleSheet(kNotPicked);
    m_pushButton5->setStyleSheet(kConfirm);
    m_audio = m_video = m_pictures = m_documents = false;
    m_selection.clear();
}

// Depends on sender(), so it works only as the target of a button's signal. Called directly it has
// no sender and changes nothing.
void ClearCacheWidget::slotButtonClicked()
{
    QObject* button = sender();
    if (button == m_pushButton5) {
        confirm();
        return;
    }
    for (Category category : kCategories) {
        if (button == categoryButton(category))
            toggle(category);
    }
}

void ClearCacheWidget::toggle(Category category)
{
    bool* flags[] = { &m_audio, &m_video, &m_pictures, &m_documents };
    // A reference into the member flags, so the flip below changes the member itself. The array
    // follows the enum order, as in sizeLabel.
    bool& picked = *flags[category - Audio];
    picked = !picked;
    const QString number = QString::number(category);
    if (picked) {
        categoryButton(category)->setStyleSheet(kPicked);
        m_selection.append(number);
    } else {
        categoryButton(category)->setStyleSheet(kNotPicked);
        // One removal is enough: a number is appended only when its flag turns on, so it is in the
        // list at most once.
        m_selection.removeOne(number);
    }
}

void ClearCacheWidget::confirm()
{
    for (const QString& entry : qAsConst(m_selection)) {
        const int number = entry.toInt();
        // toInt gives 0 for text that is no number, which this range check drops before the cast
        // to Category.
        if (number < Audio || number > Documents)
            continue;
        const auto category = static_cast<Category>(number);
        folderOf(category).clear();
        // Reads the folder again after the delete, so the label shows what is really left there.
        showSize(category);
    }
    // Must wait until the loop has ended, because it empties the list the loop walks.
    resetSelection();
}

void ClearCacheWidget::showSize(Category category)
{
    const qint64 bytes = folderOf(category).size();
    // Clamps at 0 before the cast; a negative count would otherwise turn into a huge unsigned
    // number.
    sizeLabel(category)->setText(formatSize(quint64(qMax<qint64>(bytes, 0))));
}

// Divides by 1024 until the value drops below it and keeps the remainder of the last division for
// the decimals. 1536 bytes give value 1.5 and remainder 512, and 512 * 100 / 1024 = 50, so the
// text is "1.50KB". 1048576 bytes leave no remainder and give "1MB".
QString ClearCacheWidget::formatSize(quint64 bytes)
{
    static const char* const units[] = { "B", "KB", "MB", "GB", "TB", "PB" };
    double value = double(bytes);
    int unit = 0;
    quint64 remainder = 0;
    // The limit of 5 keeps the index inside the units array; larger values stay in PB.
    while (value >= 1024.0 && unit < 5) {
        // The first step divides the exact count; later ones the value left by the step before.
        const quint64 whole = unit == 0 ? bytes : quint64(std::floor(value));
        remainder = whole % 1024;
        value /= 1024.0;
        ++unit;
    }
    QString text = QString::number(std::floor(value), 'g', 6);
    // Only an exact zero drops the decimals: 1030 bytes leave 6, which gives "1.00KB". The padding
    // matters for small parts: 1080 bytes leave 56, thus 5, shown as "1.05KB" and not "1.5KB".
    if (remainder > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(remainder * 100 / 1024, 2, 10, QLatin1Char('0'));
    return text + QLatin1String(units[unit]);
}

// --- showing ---

void ClearCacheWidget::slotClearCacheShow()
{
    centerOnParent();
    show();
}

void ClearCacheWidget::slotPushButtonCloseClicked()
{
    // Without this the picks would still be there at the next opening, since the dialog is hidden
    // and not destroyed.
    resetSelection();
    hide();
}

void ClearCacheWidget::showEvent(QShowEvent* event)
{
    centerOnParent();
    // Done before the base class handles the event, so the labels hold current sizes when the
    // dialog appears.
    for (Category category : kCategories)
        showSize(category);
    BaseWindow::showEvent(event);
}

void ClearCacheWidget::hideEvent(QHideEvent* event)
{
    // Placed in the event and not in the close slot, so that hiding the dialog in another way
    // reports it too.
    emit sigHide();
    BaseWindow::hideEvent(event);
}

void ClearCacheWidget::paintEvent(QPaintEvent* event)
{
    // The base class paints first; the frame would otherwise lie beneath whatever it draws.
    BaseWindow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(47, 179, 255), 1, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(10, 10, width() - 20, height() - 20), 3, 3);
}
