/*
 * Shows one row of a homework list, or a header line, in one of four layouts chosen by the type
 * given at construction. The constructor builds both a class half and a work half, and the first
 * setData() call has arrange() delete what the type does not use. From then on setInfo() changes
 * the id and the texts but not the layout. Both buttons report a click through the same signal,
 * with the type and the stored ids.
 */
#include "learning/listclassroom.h"

#include "learning/learningresources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString kLabelStyle = QStringLiteral("color:white;background-color:transparent;");

QFont yaHei(int pointSize)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    return font;
}

QLabel* rowLabel(QWidget* parent, const char* name, const QString& text, int pointSize = 12)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(yaHei(pointSize));
    label->setStyleSheet(kLabelStyle);
    return label;
}

QHBoxLayout* holding(QWidget* widget, const char* name)
{
    auto* layout = new QHBoxLayout;
    layout->setObjectName(QLatin1String(name));
    layout->addWidget(widget);
    return layout;
}

QSpacerItem* gap()
{
    // A layout owns its spacer, so each gap needs a new one.
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

ListClassRoom::ListClassRoom(WidgetType type, const QString& id, const QStringList& info, QWidget* parent)
    : QWidget(parent)
    , m_type(type)
    , m_rowId(id)
    , m_activeStyle(QStringLiteral(
          "QPushButton{color:white;background-color:transparent;border-radius:16px;border: 1px solid #2DB7FF}"
          "QPushButton:hover{color:white;background-color:rgb(45, 183, 255);}"
          "QPushButton:pressed{color:white;background-color:rgb(61, 180, 241);padding-left:3px;padding-top:3px;}"))
    , m_inactiveStyle(QStringLiteral("QPushButton{color:black;background-color:rgb(160, 160, 160);border-radius:16px;}"))
{
    // Registered under the full name so that the type can travel as a signal argument through
    // queued connections.
    qRegisterMetaType<ListClassRoom::WidgetType>("ListClassRoom::WidgetType");
    LearningResources::ensureLoaded();
    buildForm();
    setMouseTracking(true);
    // Comes last because it deletes widgets that buildForm() has to have made and styles the
    // remaining button.
    setData(info);
}

void ListClassRoom::buildForm()
{
    setObjectName(QStringLiteral("ListClassRoom"));
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_8"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_layoutChoose = new QVBoxLayout;
    m_layoutChoose->setObjectName(QStringLiteral("layout_choose"));
    m_layoutChoose->setSpacing(0);
    m_layoutChoose->addWidget(buildClassHalf());
    m_layoutChoose->addWidget(buildWorkHalf());
    outer->addLayout(m_layoutChoose);

    connect(m_buttonView, &QPushButton::clicked, this, &ListClassRoom::on_button_view_clicked);
    connect(m_buttonDetails, &QPushButton::clicked, this, &ListClassRoom::on_button_details_clicked);
}

QWidget* ListClassRoom::buildClassHalf()
{
    m_widgetClassInfo = new QWidget(this);
    m_widgetClassInfo->setObjectName(QStringLiteral("widget_classInfo"));
    auto* row = new QHBoxLayout(m_widgetClassInfo);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));

    auto* texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout"));
    texts->setSpacing(3);
    auto* teacher = new QHBoxLayout;
    teacher->setObjectName(QStringLiteral("horizontalLayout_4"));
    teacher->setSpacing(0);
    m_label = rowLabel(m_widgetClassInfo, "label", QStringLiteral("班主任："));
    m_labelClassTea = rowLabel(m_widgetClassInfo, "label_classTea", QStringLiteral("张老师"));
    // With 1 to 100 the caption gets almost none of the spare width, so the name starts right
    // after it.
    teacher->addWidget(m_label, 1);
    teacher->addWidget(m_labelClassTea, 100);
    texts->addLayout(teacher);
    m_labelClassInfo = rowLabel(m_widgetClassInfo, "label_classInfo", QStringLiteral("七年级（1）班"), 14);
    texts->addWidget(m_labelClassInfo);
    row->addLayout(texts, 9);
    row->addItem(gap());
    // Item 1 is the gap, which addItem() gave no stretch. The row now divides 9 to 7 to 2, so the
    // texts aim at half of the width.
    row->setStretch(1, 7);

    auto* button = new QHBoxLayout;
    button->setObjectName(QStringLiteral("horizontalLayout"));
    button->setContentsMargins(10, 10, 40, 10);
    m_buttonView = new QPushButton(QStringLiteral("查看本班作业"), m_widgetClassInfo);
    m_buttonView->setObjectName(QStringLiteral("button_view"));
    m_buttonView->setFixedSize(120, 45);
    m_buttonView->setFont(yaHei(9));
    m_buttonView->setCursor(Qt::PointingHandCursor);
    m_buttonView->setFocusPolicy(Qt::NoFocus);
    button->addWidget(m_buttonView);
    row->addLayout(button, 2);
    return m_widgetClassInfo;
}

QWidget* ListClassRoom::buildWorkHalf()
{
    m_widgetWorkInfo = new QWidget(this);
    m_widgetWorkInfo->setObjectName(QStringLiteral("widget_workInfo"));
    auto* row = new QHBoxLayout(m_widgetWorkInfo);
    row->setObjectName(QStringLiteral("horizontalLayout_7"));

    m_labelWork = rowLabel(m_widgetWorkInfo, "label_work", QStringLiteral("作业名称"));
    m_labelWorkTea = rowLabel(m_widgetWorkInfo, "label_workTea", QStringLiteral("发布老师"));
    auto* progress = new QHBoxLayout;
    progress->setObjectName(QStringLiteral("horizontalLayout_3"));
    progress->setSpacing(0);
    m_labelDone = rowLabel(m_widgetWorkInfo, "label_done", QStringLiteral("3"));
    m_labelDone->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label2 = rowLabel(m_widgetWorkInfo, "label_2", QStringLiteral("/"));
    m_labelTotal = rowLabel(m_widgetWorkInfo, "label_total", QStringLiteral("10"));
    m_label4 = rowLabel(m_widgetWorkInfo, "label_4", QStringLiteral("已提交"));
    for (QLabel* label : { m_labelDone, m_label2, m_labelTotal, m_label4 })
        progress->addWidget(label);

    m_layoutVar = new QHBoxLayout;
    m_layoutVar->setObjectName(QStringLiteral("layout_var"));
    m_layoutVar->setContentsMargins(5, 8, 5, 8);
    m_buttonDetails = new QPushButton(QStringLiteral("作业详情"), m_widgetWorkInfo);
    m_buttonDetails->setObjectName(QStringLiteral("button_details"));
    m_buttonDetails->setFont(yaHei(10));
    m_buttonDetails->setCursor(Qt::PointingHandCursor);
    m_buttonDetails->setFocusPolicy(Qt::NoFocus);
    m_buttonDetails->setMinimumHeight(32);
    m_layoutVar->addWidget(m_buttonDetails);

    row->addLayout(holding(m_labelWork, "horizontalLayout_5"), 5);
    row->addItem(gap());
    row->addLayout(holding(m_labelWorkTea, "horizontalLayout_6"), 5);
    row->addItem(gap());
    row->addLayout(progress, 4);
    row->addItem(gap());
    row->addLayout(m_layoutVar, 2);
    // One entry for each of the seven items, gaps included, in the order they were added. The loop
    // runs to count(), so a new item needs a new entry here. These values replace the ones given
    // to addLayout(): the teacher column drops from 5 to 3 and the progress from 4 to 1.
    const int stretches[] = { 5, 5, 3, 4, 1, 4, 2 };
    for (int item = 0; item < row->count(); ++item)
        row->setStretch(item, stretches[item]);
    return m_widgetWorkInfo;
}

void ListClassRoom::dropWidget(QWidget* widget)
{
    // Out of its layout and without a parent: never shown again, deleted with the row.
    widget->hide();
    // The widget may sit in either layout; removeWidget() does nothing on a layout that does not
    // hold it.
    m_layoutChoose->removeWidget(widget);
    m_layoutVar->removeWidget(widget);
    widget->setParent(nullptr);
    // Deletion waits for the event loop and takes the children along, so after that the member
    // pointers into a dropped half must not be used.
    widget->deleteLater();
}

// Must run once only: a second pass would reach widgets that are already deleted. m_laidOut guards
// this for setData().
void ListClassRoom::arrange()
{
    switch (m_type) {
    case ClassRow:
        dropWidget(m_widgetWorkInfo);
        m_buttonView->setStyleSheet(m_activeStyle);
        break;
    case WorkRow:
        dropWidget(m_widgetClassInfo);
        m_buttonDetails->setStyleSheet(m_activeStyle);
        break;
    case WorkListHeader: {
        dropWidget(m_buttonDetails);
        dropWidget(m_widgetClassInfo);
        // The header keeps the work half so that its columns follow the same stretches as the work
        // rows. The texts set at build time serve as titles, this label takes the button's place
        // and the sample count 3/10 is hidden.
        m_actionLabel = new QLabel(QStringLiteral("操作"), m_widgetWorkInfo);
        m_actionLabel->setObjectName(QStringLiteral("actionLabel"));
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPointSize(12);
        font.setBold(false);
        m_actionLabel->setFont(font);
        m_activeStyle = QStringLiteral("QLabel{color:white;background-color:transparent;}");
        m_actionLabel->setStyleSheet(m_activeStyle);
        m_layoutVar->addWidget(m_actionLabel);
        m_labelDone->hide();
        m_label2->hide();
        m_labelTotal->hide();
        break;
    }
    case DetailsHeader:
        dropWidget(m_widgetWorkInfo);
        // Here the class half's button becomes the submit button. It stays gray and disabled until
        // setSubmitEnabled(true).
        m_buttonView->setStyleSheet(m_inactiveStyle);
        m_buttonView->setText(QStringLiteral("提交作业"));
        m_buttonView->setEnabled(false);
        break;
    }
    m_laidOut = true;
}

void ListClassRoom::setInfo(const QString& id, const QStringList& info)
{
    m_rowId = id;
    setData(info);
}

void ListClassRoom::setData(const QStringList& info)
{
    if (!m_laidOut)
        arrange();
    // value() returns an empty string past the end, so a short list clears texts instead of
    // failing. A work row given only four entries shows its count and gets an empty m_endTime and
    // m_stuId.
    switch (m_type) {
    case ClassRow:
        m_labelClassTea->setText(info.value(0));
        m_labelClassInfo->setText(info.value(1));
        break;
    case WorkRow:
        m_labelWork->setText(info.value(0));
        m_labelWorkTea->setText(info.value(1));
        m_labelDone->setText(info.value(2));
        m_labelTotal->setText(info.value(3));
        m_endTime = info.value(4);
        m_stuId = info.value(5);
        break;
    case WorkListHeader:
    case DetailsHeader:
        break;
    }
}

void ListClassRoom::setWorkInfo(const QString& name, const QString& endTime)
{
    // Needs a type that keeps the class half, ClassRow or DetailsHeader, since the other two have
    // deleted these labels. The caption is hidden because the label beside it now shows the name
    // passed in.
    m_label->hide();
    m_labelClassTea->setText(name);
    m_labelClassInfo->setText(QStringLiteral("截至时间:") + endTime);
}

void ListClassRoom::setSubmitEnabled(bool enabled)
{
    // Other types use this button for something else or have deleted it, so the call is ignored
    // for them. The style is swapped by hand because neither sheet has a rule for the disabled
    // state.
    if (m_type != DetailsHeader)
        return;
    m_buttonView->setStyleSheet(enabled ? m_activeStyle : m_inactiveStyle);
    m_buttonView->setEnabled(enabled);
}

void ListClassRoom::on_button_view_clicked()
{
    // setData() fills m_stuId in work rows only, so a click in a class row or details header
    // carries no value in it.
    emit sigButtonClicked(m_type, m_rowId, m_stuId);
}

void ListClassRoom::on_button_details_clicked()
{
    emit sigButtonClicked(m_type, m_rowId, m_stuId);
}

void ListClassRoom::mousePressEvent(QMouseEvent* event)
{
    // An accepted event stops here and does not travel on to the parent, so presses, moves and
    // releases on the row's own area do not reach the widget around it.
    event->accept();
}

void ListClassRoom::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ListClassRoom::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
