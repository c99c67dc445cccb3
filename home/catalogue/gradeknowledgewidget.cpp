#include "home/catalogue/gradeknowledgewidget.h"

#include "home/catalogue/mypushbutton.h"
#include "home/catalogue/platecatalog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const int kFullHeight = 148;
const int kCompactHeight = 80;
const QSize kGradeSize(54, 22);
const QSize kWideGradeSize(108, 22);
const QSize kKnowledgeSize(40, 22);
const QSize kSectionSize(40, 22);
const QSize kAllCategoriesSize(68, 22);

const char* const kArrows =
    "QComboBox::drop-down{border:none;width:24px;}"
    "QComboBox::down-arrow{image:url(:/new/icon/image/title/image/arrow_down.png);}"
    "QComboBox::down-arrow:on{image:url(:/new/icon/image/title/image/arrow_up.png);}";

QString valueOf(const QMap<QString, QString>& row, const char* key)
{
    return row.value(QLatin1String(key));
}

}  // namespace

GradeKnowledgeWidget::GradeKnowledgeWidget(QWidget* parent)
    : QWidget(parent)
{
    buildForm();

    m_widget->setStyleSheet(QStringLiteral("QWidget#widget{background-color:#262B30;}"));
    m_labelLearnStage->setStyleSheet(
        QStringLiteral("QLabel#label_learnStage{color:#2FB3FF;border:2px solid #2FB3FF;border-radius:6px;}"));
    m_labelLearnStage->hide();
    buildLearnStageBox();

    const PlateCatalog catalog;
    m_gradeGroup = new QButtonGroup(this);
    for (const QMap<QString, QString>& row : catalog.getGradeList()) {
        const QString name = row.value(QStringLiteral("gradeName"));
        MyPushButton* button = addButton(m_layoutGrade, m_gradeGroup, name, row.value(QStringLiteral("gradeId")).toInt(),
                                         name.size() > 3 ? kWideGradeSize : kGradeSize);
        button->hide();
    }
    connect(m_gradeGroup, &QButtonGroup::idClicked, this, &GradeKnowledgeWidget::buttonGradeSelect);

    m_knowledgeGroup = new QButtonGroup(this);
    for (const QMap<QString, QString>& row : catalog.getKnowledgeList()) {
        MyPushButton* button = addButton(m_layoutKnowledge, m_knowledgeGroup, row.value(QStringLiteral("knowledgeName")),
                                         row.value(QStringLiteral("knowledgeId")).toInt(), kKnowledgeSize);
        button->hide();
    }
    connect(m_knowledgeGroup, &QButtonGroup::idClicked, this, &GradeKnowledgeWidget::buttonKnowledgeSelect);
    connect(this, &GradeKnowledgeWidget::signalButtonGradeSelect, this, &GradeKnowledgeWidget::slotButtonGradeSelect);

    m_sectionGroup = new QButtonGroup(this);
    addButton(m_layoutLearnSection, m_sectionGroup, QStringLiteral("小学"), 0, kSectionSize);
    addButton(m_layoutLearnSection, m_sectionGroup, QStringLiteral("初中"), 1, kSectionSize);
    connect(m_sectionGroup, &QButtonGroup::idClicked, this, &GradeKnowledgeWidget::buttonSectionSelect);
    connect(m_comboBoxLearnStage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GradeKnowledgeWidget::buttonSectionSelect);

    m_categoryGroup = new QButtonGroup(this);
    addButton(m_layoutCategory, m_categoryGroup, QStringLiteral("全部分类"), 0, kAllCategoriesSize);
    connect(m_categoryGroup, &QButtonGroup::idClicked, this, &GradeKnowledgeWidget::buttonCategorySelect);
}

void GradeKnowledgeWidget::buildForm()
{
    setObjectName(QStringLiteral("GradeKnowledgeWidget"));
    resize(1034, kFullHeight);
    setMinimumSize(500, kFullHeight);
    setMaximumHeight(kFullHeight);
    setStyleSheet(QStringLiteral("QComboBox{border:2px solid #2FB3FF;border-radius:6px;color:#2FB3FF;}")
                  + QLatin1String(kArrows)
                  + QStringLiteral("QComboBox QAbstractItemView{background-color:#262B30;color:#FFFFFF;border:none;"
                                   "outline:none;selection-background-color:#262B30;selection-color:#2FB3FF;}"
                                   "QComboBox QAbstractItemView::item:selected{color:#2FB3FF;}"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_widget);
    auto* inner = new QHBoxLayout(m_widget);
    inner->setContentsMargins(36, 0, 36, 0);
    inner->setSpacing(0);
    m_topRow = new QHBoxLayout();
    m_topRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_topRow->setSpacing(30);
    inner->addLayout(m_topRow);

    QFont stageFont(QStringLiteral("微软雅黑"), 12);
    m_topRow->addStretch();
    m_labelLearnStage = new QLabel(QStringLiteral("初中"), m_widget);
    m_labelLearnStage->setObjectName(QStringLiteral("label_learnStage"));
    m_labelLearnStage->setFixedSize(72, 40);
    m_labelLearnStage->setFont(stageFont);
    m_labelLearnStage->setAlignment(Qt::AlignCenter);
    m_topRow->addWidget(m_labelLearnStage);
    m_comboBoxLearnStage = new QComboBox(m_widget);
    m_comboBoxLearnStage->setObjectName(QStringLiteral("comboBox_learnStage"));
    m_comboBoxLearnStage->setFixedSize(87, 40);
    m_comboBoxLearnStage->setFont(stageFont);
    m_comboBoxLearnStage->setCursor(Qt::PointingHandCursor);
    m_topRow->addWidget(m_comboBoxLearnStage);

    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout_rows"));
    column->setSpacing(8);
    column->addStretch();
    QFont rowFont(QStringLiteral("微软雅黑"), 10);
    const auto addRow = [&](const char* name, const char* labelName, const QString& text, const char* layoutName) {
        auto* row = new QWidget(m_widget);
        row->setObjectName(QLatin1String(name));
        auto* layout = new QHBoxLayout(row);
        layout->setObjectName(QLatin1String(layoutName));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(20);
        auto* label = new QLabel(text, row);
        label->setObjectName(QLatin1String(labelName));
        label->setFixedSize(52, 22);
        label->setFont(rowFont);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color:#FFFFFF"));
        layout->addWidget(label);
        layout->addStretch();
        column->addWidget(row);
        return std::make_pair(row, layout);
    };
    std::tie(m_widgetLearnSection, m_layoutLearnSection) =
        addRow("widget_learnSection", "label_learnSection", QStringLiteral("学段:"), "horizontalLayout_learnSection");
    std::tie(m_widgetGrade, m_layoutGrade) =
        addRow("widget_grade", "label_grade", QStringLiteral("年级:"), "horizontalLayout_grade");
    std::tie(m_widgetKnowledge, m_layoutKnowledge) =
        addRow("widget_knowledge", "label_knowledge", QStringLiteral("学科:"), "horizontalLayout_knowledge");
    std::tie(m_widgetSort, m_layoutCategory) =
        addRow("widget_sort", "label_category", QStringLiteral("分类:"), "horizontalLayout_category");
    column->addStretch();
    m_topRow->addLayout(column);
    m_topRow->addStretch();
}

void GradeKnowledgeWidget::buildLearnStageBox()
{
    auto* edit = new QLineEdit(m_comboBoxLearnStage);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(QFont(QStringLiteral("Microsoft YaHei"), 12));
    edit->setCursor(Qt::PointingHandCursor);
    // The text is not typed: a press on it opens the list like the arrow does.
    edit->installEventFilter(this);
    m_comboBoxLearnStage->setEditable(true);
    m_comboBoxLearnStage->setLineEdit(edit);
    m_comboBoxLearnStage->setStyleSheet(
        QStringLiteral("QComboBox{border:2px solid #2FB3FF;border-radius:6px;color:#2FB3FF;background:transparent;}"
                       "QComboBox QLineEdit{color:#2FB3FF;background:transparent;border:none;}")
        + QLatin1String(kArrows));

    auto* list = new QListWidget(m_comboBoxLearnStage);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const QString& stage : { QStringLiteral("小学"), QStringLiteral("初中") }) {
        auto* item = new QListWidgetItem(stage, list);
        item->setTextAlignment(Qt::AlignCenter);
    }
    m_comboBoxLearnStage->setModel(list->model());
    m_comboBoxLearnStage->setView(list);
    m_comboBoxLearnStage->setCurrentIndex(0);
}

bool GradeKnowledgeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_comboBoxLearnStage->lineEdit() && event->type() == QEvent::MouseButtonPress) {
        m_comboBoxLearnStage->showPopup();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

MyPushButton* GradeKnowledgeWidget::addButton(QHBoxLayout* row, QButtonGroup* group, const QString& text, int id,
                                              QSize size)
{
    auto* button = new MyPushButton(row->parentWidget());
    button->setCursor(Qt::PointingHandCursor);
    button->setText(text);
    button->setId(id);
    button->setFixedSize(size);
    // After the label and the buttons before it, in front of the closing stretch.
    row->insertWidget(row->count() - 1, button);
    group->addButton(button, id);
    return button;
}

MyPushButton* GradeKnowledgeWidget::gradeButton(int gradeId) const
{
    return qobject_cast<MyPushButton*>(m_gradeGroup->button(gradeId));
}

MyPushButton* GradeKnowledgeWidget::knowledgeButton(int knowledgeId) const
{
    return qobject_cast<MyPushButton*>(m_knowledgeGroup->button(knowledgeId));
}

MyPushButton* GradeKnowledgeWidget::sectionButton(int index) const
{
    return qobject_cast<MyPushButton*>(m_sectionGroup->button(index));
}

MyPushButton* GradeKnowledgeWidget::categoryButton(int categoryId) const
{
    return qobject_cast<MyPushButton*>(m_categoryGroup->button(categoryId));
}

void GradeKnowledgeWidget::select(QButtonGroup* group, MyPushButton* chosen)
{
    for (QAbstractButton* button : group->buttons())
        static_cast<MyPushButton*>(button)->setSelected(false);
    chosen->setSelected(true);
}

MyPushButton* GradeKnowledgeWidget::firstVisible(QButtonGroup* group)
{
    for (QAbstractButton* button : group->buttons()) {
        if (button->isVisible())
            return static_cast<MyPushButton*>(button);
    }
    return nullptr;
}

void GradeKnowledgeWidget::showButtons(QButtonGroup* group, const QStringList& ids)
{
    QList<int> wanted;
    for (const QString& id : ids)
        wanted.append(id.toInt());
    for (QAbstractButton* button : group->buttons())
        button->setVisible(wanted.contains(group->id(button)));
}

void GradeKnowledgeWidget::showGradeButtons(const QStringList& ids)
{
    showButtons(m_gradeGroup, ids);
}

void GradeKnowledgeWidget::showKnowledgeButtons(const QStringList& ids)
{
    showButtons(m_knowledgeGroup, ids);
}

// --- layouts ---

void GradeKnowledgeWidget::applyFullLayout()
{
    m_fullLayout = true;
    m_comboBoxLearnStage->hide();
    m_widgetLearnSection->show();
    m_widgetSort->show();
    setFixedHeight(kFullHeight);
    // The block starts at the left margin: no stretch in front of it.
    if (m_topRow->itemAt(0)->widget() != m_labelLearnStage)
        delete m_topRow->takeAt(0);
}

void GradeKnowledgeWidget::applyCompactLayout()
{
    m_fullLayout = false;
    m_comboBoxLearnStage->show();
    m_widgetLearnSection->hide();
    m_widgetSort->hide();
    setFixedHeight(kCompactHeight);
    // The block is centred: a stretch on either side.
    if (m_topRow->itemAt(0)->widget() == m_labelLearnStage)
        m_topRow->insertStretch(0);
}

// --- the cascade ---

void GradeKnowledgeWidget::slotGetUserLearnStage(int learnStageId)
{
    buttonSectionSelect(learnStageId == 1 || learnStageId == 2 ? learnStageId - 1 : learnStageId);
}

void GradeKnowledgeWidget::slotButtonPlateSelect(int plateId)
{
    m_plate = plateId;
    const QMap<QString, QString> row = PlateCatalog().getPlateMapById(plateId);
    if (row.contains(QStringLiteral("isKnowledgeShow"))) {
        if (valueOf(row, "isKnowledgeShow") == QLatin1String("true")) {
            m_widgetKnowledge->show();
            if (valueOf(row, "isCategoryShow") == QLatin1String("true"))
                applyFullLayout();
            else
                applyCompactLayout();
        } else {
            m_widgetKnowledge->hide();
            if (!row.contains(QStringLiteral("isCategoryShow")) && !m_comboBoxLearnStage->isVisible())
                applyCompactLayout();
        }
    }
    if (m_restore) {
        buttonGradeSelect(m_pendingGrade);
        m_pendingGrade = -1;
    } else {
        buttonGradeSelect(-1);
    }
}

void GradeKnowledgeWidget::buttonSectionSelect(int index)
{
    if (index != 0 && index != 1)
        return;
    if (!m_comboBoxLearnStage->isVisible()) {
        const bool blocked = m_comboBoxLearnStage->blockSignals(true);
        m_comboBoxLearnStage->setCurrentIndex(index);
        m_comboBoxLearnStage->blockSignals(blocked);
    }
    if (MyPushButton* section = sectionButton(index))
        select(m_sectionGroup, section);
    emit signalLearnStageChange(index + 1);
}

void GradeKnowledgeWidget::buttonGradeFirstShowSelect()
{
    if (MyPushButton* first = firstVisible(m_gradeGroup))
        buttonGradeSelect(first->id());
}

void GradeKnowledgeWidget::buttonGradeSelect(int gradeId)
{
    MyPushButton* chosen = gradeButton(gradeId);
    if (!chosen || !chosen->isVisible()) {
        buttonGradeFirstShowSelect();
        return;
    }
    select(m_gradeGroup, chosen);
    m_grade = gradeId;
    emit signalButtonGradeSelect(gradeId);
}

void GradeKnowledgeWidget::slotButtonGradeSelect(int gradeId)
{
    slotShowKnowledgeByGrade(gradeId);
    if (m_restore) {
        buttonKnowledgeSelect(m_pendingKnowledge);
        m_pendingKnowledge = -1;
    } else {
        buttonKnowledgeSelect(-1);
    }
}

void GradeKnowledgeWidget::slotShowKnowledgeByGrade(int gradeId)
{
    const QString key = QString::number(gradeId);
    if (m_knowledgeByGrade.contains(key))
        showKnowledgeButtons(m_knowledgeByGrade.value(key));
}

void GradeKnowledgeWidget::buttonKnowledgeFirstShowSelect()
{
    if (MyPushButton* first = firstVisible(m_knowledgeGroup)) {
        buttonKnowledgeSelect(first->id());
        m_noKnowledge = false;
        return;
    }
    m_noKnowledge = true;
    buttonKnowledgeSelect(-1);
}

void GradeKnowledgeWidget::buttonKnowledgeSelect(int knowledgeId)
{
    if (m_noKnowledge) {
        // No subject on show (a plate without the subject row): the first subject stands in.
        m_noKnowledge = false;
        m_knowledge = 1;
        if (m_widgetSort->isVisible())
            emit sigGetCategoryByGK(m_grade, 1);
        finishKnowledgeStep();
        return;
    }
    MyPushButton* chosen = knowledgeButton(knowledgeId);
    if (!chosen || !chosen->isVisible()) {
        buttonKnowledgeFirstShowSelect();
        return;
    }
    select(m_knowledgeGroup, chosen);
    m_knowledge = knowledgeId;
    if (m_widgetSort->isVisible())
        emit sigGetCategoryByGK(m_grade, m_knowledge);
    finishKnowledgeStep();
}

void GradeKnowledgeWidget::slotButtonKnowledgeSelect(int knowledgeId)
{
    if (m_widgetSort->isVisible())
        emit sigGetCategoryByGK(m_grade, knowledgeId);
    finishKnowledgeStep();
}

void GradeKnowledgeWidget::finishKnowledgeStep()
{
    if (m_restore) {
        m_restore = false;
        buttonCategorySelect(m_pendingCategory);
        m_pendingCategory = -1;
    } else {
        buttonCategoryFirstShowSelect();
    }
}

void GradeKnowledgeWidget::buttonCategoryFirstShowSelect()
{
    if (MyPushButton* first = firstVisible(m_categoryGroup)) {
        buttonCategorySelect(first->id());
        return;
    }
    m_category = -1;
    emit sigButtonGKCSelect(m_grade, m_knowledge, -1);
}

void GradeKnowledgeWidget::buttonCategorySelect(int categoryId)
{
    if (m_widgetSort->isVisible() && categoryId != -1) {
        MyPushButton* chosen = categoryButton(categoryId);
        if (!chosen || !chosen->isVisible()) {
            buttonCategoryFirstShowSelect();
            return;
        }
        select(m_categoryGroup, chosen);
        m_category = categoryId;
        emit sigButtonGKCSelect(m_grade, m_knowledge, m_category);
        return;
    }
    m_category = -1;
    emit sigButtonGKCSelect(m_grade, m_knowledge, -1);
}

void GradeKnowledgeWidget::slotUserBrowseRecord(int plateId, int gradeId, int knowledgeId, int categoryId)
{
    m_pendingGrade = gradeId;
    m_pendingKnowledge = knowledgeId;
    m_pendingCategory = categoryId;
    m_restore = true;
    slotButtonPlateSelect(plateId);
}

// --- answers of the service ---

void GradeKnowledgeWidget::slotLoadGradeKnowledge(bool ok, QString msg, QMap<QString, QStringList> data)
{
    Q_UNUSED(msg)
    if (!ok || data.isEmpty())
        return;
    m_gradeIds.clear();
    m_knowledgeByGrade.clear();
    for (const QString& grade : data.value(QStringLiteral("gradeIds"))) {
        m_gradeIds.append(grade);
        const QString key = QStringLiteral("grade") + grade;
        if (data.contains(key))
            m_knowledgeByGrade.insert(grade, data.value(key));
    }
    showGradeButtons(m_gradeIds);
}

void GradeKnowledgeWidget::slotLoadCategoryDataByGK(bool ret, QMap<QString, QString> list)
{
    QStringList keys = list.keys();
    if (!ret || keys.isEmpty()) {
        if (!m_widgetSort->isVisible())
            return;
        for (QAbstractButton* button : m_categoryGroup->buttons())
            button->setVisible(m_categoryGroup->id(button) == 0);
        return;
    }
    for (QAbstractButton* button : m_categoryGroup->buttons()) {
        const QString id = QString::number(m_categoryGroup->id(button));
        button->setVisible(keys.contains(id));
        keys.removeAll(id);
    }
    for (const QString& key : keys) {
        const QString name = list.value(key);
        MyPushButton* button = addButton(m_layoutCategory, m_categoryGroup, name, key.toInt(), kAllCategoriesSize);
        button->setFixedWidth(QFontMetrics(button->font()).horizontalAdvance(name) + 12);
        button->show();
    }
}
