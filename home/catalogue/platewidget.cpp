/*
 * Fills a fixed-width column with one button per catalogue row and lets the plate ids run through
 * a button group: a click comes back from the group as a plate id and enters buttonPlateSelect,
 * the same slot that other widgets use to select from outside. That slot moves the mark, stores
 * the id and then emits signalButtonPlateSelect. Hiding or showing buttons emits nothing and
 * leaves the current plate as it was; it only changes which buttons a later selection can land on.
 */
#include "home/catalogue/platewidget.h"

#include "core/context/contexttask.h"
#include "home/catalogue/mypushbutton.h"
#include "home/catalogue/platecatalog.h"

#include <QButtonGroup>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// These ids must match plateId values in the catalogue; for an id without a row plateButton gives
// null and hiding or showing does nothing.
const int kFeaturedPlate = 3;
const int kExamReviewPlate = 14;
const int kPlate17 = 17;

}  // namespace

PlateWidget::PlateWidget(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_widgetPlate->setStyleSheet(QStringLiteral("QWidget#widget_plate{background-color:#262B30;}"));
    m_group = new QButtonGroup(this);

    const PlateCatalog catalog;
    for (const QMap<QString, QString>& row : catalog.getPlateList()) {
        auto* button = new MyPushButton(this);
        button->setCursor(Qt::PointingHandCursor);
        button->setCurved(true);
        button->setFixedSize(116, 36);
        QFont font(QStringLiteral("Microsoft YaHei"), 10);
        font.setWeight(QFont::Normal);
        button->setFont(font);
        const QString name = row.value(QStringLiteral("plateName"));
        button->setText(name);
        button->adjustHeight(name);
        const int id = row.value(QStringLiteral("plateId")).toInt();
        button->setId(id);
        // Only the first row finds -1 here; it sets a starting value without marking a button or
        // emitting a signal.
        if (m_currentPlate == -1)
            m_currentPlate = id;
        m_verticalLayoutPlate->addWidget(button);
        // The plate id doubles as the group id, so idClicked, button() and id() all speak in plate
        // ids.
        m_group->addButton(button, id);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &PlateWidget::buttonPlateSelect);
    connect(ContextTask::getInstance(), &ContextTask::sigJingPinOnOff, this, &PlateWidget::slotJingPinOnOff);
}

void PlateWidget::buildForm()
{
    setObjectName(QStringLiteral("PlateWidget"));
    setFixedWidth(140);
    setMinimumSize(140, 400);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_widgetPlate = new QWidget(this);
    m_widgetPlate->setObjectName(QStringLiteral("widget_plate"));
    outer->addWidget(m_widgetPlate);
    auto* inner = new QVBoxLayout(m_widgetPlate);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setContentsMargins(0, 20, 0, 0);
    inner->setSpacing(0);
    m_verticalLayoutPlate = new QVBoxLayout();
    m_verticalLayoutPlate->setObjectName(QStringLiteral("verticalLayout_plate"));
    m_verticalLayoutPlate->setSpacing(10);
    m_verticalLayoutPlate->setContentsMargins(12, 0, 12, 0);
    inner->addLayout(m_verticalLayoutPlate);
    // Takes the spare height, keeping the buttons at the top.
    inner->addItem(new QSpacerItem(20, 375, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

MyPushButton* PlateWidget::plateButton(int plateId) const
{
    return qobject_cast<MyPushButton*>(m_group->button(plateId));
}

void PlateWidget::buttonPlateSelect(int plateId)
{
    MyPushButton* chosen = plateButton(plateId);
    if (!chosen || !chosen->isVisible()) {
        // Cannot loop: the fallback calls back only with the id of a visible button, and when none
        // is visible it selects and emits nothing.
        buttonPlateFirstShowSelect();
        return;
    }
    for (QAbstractButton* button : m_group->buttons())
        static_cast<MyPushButton*>(button)->setSelected(false);
    chosen->setSelected(true);
    // Stored before the signal, so a receiver that reads currentPlate() gets the new plate.
    m_currentPlate = plateId;
    emit signalButtonPlateSelect(plateId);
}

void PlateWidget::buttonPlateFirstShowSelect()
{
    for (QAbstractButton* button : m_group->buttons()) {
        if (button->isVisible()) {
            buttonPlateSelect(m_group->id(button));
            return;
        }
    }
}

void PlateWidget::slotJingPinOnOff(QString value)
{
    if (value != QLatin1String("0"))
        return;
    if (MyPushButton* featured = plateButton(kFeaturedPlate))
        featured->hide();
}

void PlateWidget::buttonPlateHide(int plateId)
{
    MyPushButton* button = plateButton(plateId);
    if (button && button->isVisible())
        button->hide();
}

void PlateWidget::buttonPlateShow(int plateId)
{
    MyPushButton* button = plateButton(plateId);
    if (button && !button->isVisible())
        button->show();
}

void PlateWidget::hideJuniorPlates()
{
    buttonPlateHide(kExamReviewPlate);
    buttonPlateHide(kPlate17);
}

void PlateWidget::showJuniorPlates()
{
    buttonPlateShow(kExamReviewPlate);
    buttonPlateShow(kPlate17);
}
