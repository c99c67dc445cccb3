/*
 * Puts two pages into one column below a row of tab buttons and switches them by hiding one holder
 * and showing the other. Page signals are passed on as the section's own signals, and the
 * section's slots emit signals that the pages listen to. The holders' hidden state, not the
 * buttons, decides which page a restore or an update concerns. A flag sends the first restore, and
 * the first after a logout, to the homework page.
 */
#include "learning/learnsection.h"

#include "learning/classworkwidget.h"
#include "learning/learndownwidget.h"
#include "learning/learningresources.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Checked and pressed have equal weight in a style sheet, so the later rule wins: pressed stays
// last so that its colour also shows on the open tab.
const QString kTabStyle = QStringLiteral(
    "QPushButton{color:white;background-color:transparent;border-radius:5px;border: 0px solid #2DB7FF}"
    "QPushButton:hover{color:white;background-color:rgb(45, 183, 255);}"
    "QPushButton:checked{color:white;background-color:rgb(45, 183, 255);}"
    "QPushButton:pressed{color:white;background-color:rgb(61, 180, 241);padding-left:3px;padding-top:3px;}");

// A page of the section: the widget in a row of its own.
QWidget* holder(QWidget* parent, const char* name, const char* rowName, const char* innerName, QWidget* page)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(widget);
    row->setObjectName(QLatin1String(rowName));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QHBoxLayout;
    inner->setObjectName(QLatin1String(innerName));
    inner->addWidget(page);
    // Joining the row makes the page a child of this holder instead of the section, so hiding the
    // holder hides the page with it.
    row->addLayout(inner);
    return widget;
}

} // namespace

LearnSection::LearnSection(QWidget* parent)
    : QWidget(parent)
{
    LearningResources::ensureLoaded();
    // Both pages must exist before buildForm(), which places them in their holders, and before the
    // connections below.
    m_learnDownWidget = new LearnDownWidget(this);
    m_classworkWidget = new ClassworkWidget(this);
    buildForm();
    m_classworkButton->setChecked(true);
    m_learnButton->setChecked(false);
    m_widgetLearn->hide();
    m_widgetClass->show();

    connect(m_learnDownWidget, &LearnDownWidget::sigListItemClicked, this, &LearnSection::sigListItemClicked);
    connect(m_learnDownWidget, &LearnDownWidget::sigDownPlayClicked, this, &LearnSection::sigDownPlayClicked);
    connect(m_learnDownWidget, &LearnDownWidget::sigCacheBackClicked, this, &LearnSection::sigCacheBackClicked);
    connect(m_learnDownWidget, &LearnDownWidget::sigCacheCloseClicked, this, &LearnSection::sigCacheCloseClicked);
    connect(m_classworkWidget, &ClassworkWidget::sigListItemClicked, this, &LearnSection::sigListItemClicked);
    connect(m_classworkWidget, &ClassworkWidget::sigOpenMemberClick, this, &LearnSection::sigOpenMemberClick);
    connect(m_learnDownWidget, &LearnDownWidget::sigHideTitle, this, &LearnSection::slotHideTitle);
    connect(m_classworkWidget, &ClassworkWidget::sigHideTitle, this, &LearnSection::slotHideTitle);
    connect(m_learnDownWidget, &LearnDownWidget::sigShowTitle, this, &LearnSection::slotShowTitle);
    connect(m_classworkWidget, &ClassworkWidget::sigShowTitle, this, &LearnSection::slotShowTitle);
    // From here the direction turns: the section's signals drive slots of the pages. A tab click
    // or the first restore emits sigWorkButtonClicked and so reaches the homework page.
    connect(this, &LearnSection::sigButtonCloseClicked, m_learnDownWidget, &LearnDownWidget::slotButtonCloseClicked);
    connect(this, &LearnSection::sigDeleteCacheById, m_learnDownWidget, &LearnDownWidget::slotDeleteCacheById);
    connect(this, &LearnSection::sigCacheDownButtonClicked, m_learnDownWidget,
            &LearnDownWidget::slotCacheDownButtonClicked);
    connect(this, &LearnSection::sigStartPlaying, m_learnDownWidget, &LearnDownWidget::slotStartPlaying);
    connect(this, &LearnSection::sigWorkButtonClicked, m_classworkWidget, &ClassworkWidget::slotWorkButtonClicked);
    // setChecked() does not emit clicked, so the code can set the buttons without running these
    // slots.
    connect(m_classworkButton, &QPushButton::clicked, this, &LearnSection::on_classworkButton_clicked);
    connect(m_learnButton, &QPushButton::clicked, this, &LearnSection::on_learnButton_clicked);
}

void LearnSection::buildForm()
{
    setObjectName(QStringLiteral("LearnSection"));
    setWindowTitle(QStringLiteral("Form"));
    resize(962, 787);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("layout"));
    // The main window's title bar lies over the top of the page.
    column->setContentsMargins(0, 60, 0, 0);
    column->setSpacing(0);
    outer->addLayout(column);

    m_widgetTool = new QWidget(this);
    m_widgetTool->setObjectName(QStringLiteral("widgetTool"));
    auto* tool = new QVBoxLayout(m_widgetTool);
    tool->setObjectName(QStringLiteral("vLayout_var_tool"));
    tool->setSpacing(5);
    tool->setContentsMargins(10, 10, 10, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("layout_button"));
    buttons->setSpacing(60);
    buttons->setContentsMargins(30, 0, 0, 0);
    m_classworkButton = tabButton("classworkButton", QStringLiteral("班级作业"));
    m_learnButton = tabButton("learnButton", QStringLiteral("今日必学"));
    buttons->addWidget(m_classworkButton);
    buttons->addWidget(m_learnButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tool->addLayout(buttons);
    m_line = new QFrame(m_widgetTool);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setStyleSheet(QStringLiteral("border-top: 1px solid black; background-color: black; "));
    tool->addWidget(m_line);
    column->addWidget(m_widgetTool);

    m_widgetClass = holder(this, "widgetClass", "hLayout_var_classwork", "layout_classwork", m_classworkWidget);
    m_widgetLearn = holder(this, "widgetLearn", "hLayout_var_learn", "layout_learn", m_learnDownWidget);
    // Only the holders have a stretch, so the one that is shown takes the height left by the tool
    // row; a hidden one takes none.
    column->addWidget(m_widgetClass, 1);
    column->addWidget(m_widgetLearn, 1);
}

// The buttons are checkable but in no exclusive group: checking one leaves the other as it is, so
// the click slots and restorePage() uncheck the other one themselves.
QPushButton* LearnSection::tabButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text, m_widgetTool);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(100, 35);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    button->setFont(font);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(kTabStyle);
    return button;
}

// --- lists for the main window ---

QStringList LearnSection::getTodayLearnList() const
{
    return m_learnDownWidget->todayIdList();
}

QStringList LearnSection::getCacheList() const
{
    return m_learnDownWidget->cachePlayList();
}

QStringList LearnSection::getClassWorkList() const
{
    return m_classworkWidget->lessonIdList();
}

void LearnSection::setPlayerWidget(PlayerWidget* playerWidget)
{
    m_playerWidget = playerWidget;
}

void LearnSection::setLessonWindowLink(LessonWindowLink* link)
{
    m_learnDownWidget->setPlayerWidget(link);
}

// --- pages ---

void LearnSection::showCachePage()
{
    // The tab buttons keep their checked state here. Since the learning holder is now the one
    // shown, a later restorePage() takes the learning branch once the first restore is done, even
    // when the homework tab was open before.
    m_widgetClass->hide();
    m_widgetTool->hide();
    m_widgetLearn->show();
    m_learnDownWidget->showCachePage();
}

void LearnSection::showToolUnlessChart()
{
    if (!m_learnDownWidget->isTimeChartShown())
        m_widgetTool->show();
}

void LearnSection::restorePage()
{
    // The first restore does not look at the holders: it forces the homework tab, whatever page
    // was open at logout. Clearing the flag makes the next call keep the current page.
    if (m_firstShow) {
        m_learnButton->setChecked(false);
        m_classworkButton->setChecked(true);
        emit sigWorkButtonClicked();
        m_learnDownWidget->slotShowWidget();
        m_widgetClass->show();
        m_widgetTool->show();
        m_widgetLearn->hide();
        m_firstShow = false;
        return;
    }
    // isHidden() reads the widget's own hidden flag, so the answer holds even while the whole
    // section is not on screen; isVisible() would be false then.
    if (m_widgetLearn->isHidden()) {
        m_classworkWidget->slotTabWidgetClicked();
        m_classworkButton->setChecked(true);
        m_learnButton->setChecked(false);
        return;
    }
    m_learnDownWidget->slotShowWidget();
    m_classworkButton->setChecked(false);
    m_learnButton->setChecked(true);
    showToolUnlessChart();
}

void LearnSection::slotHideTitle()
{
    m_widgetTool->hide();
}

void LearnSection::slotShowTitle()
{
    showToolUnlessChart();
}

void LearnSection::slotShowWidget()
{
    restorePage();
}

void LearnSection::slotButtonUpdateClicked()
{
    // Only a page whose holder is shown is updated. With the homework tab open, refresh() runs and
    // the learning page is left alone.
    if (!m_widgetClass->isHidden())
        m_classworkWidget->refresh();
    if (!m_widgetLearn->isHidden())
        m_learnDownWidget->slotButtonUpdateClicked();
}

void LearnSection::slotLogOutWidget()
{
    m_learnDownWidget->slotLogOutWidget();
    // Nothing of the last pupil's homework may reach the next pupil's lesson window.
    m_classworkWidget->slotLogOutWidget();
    // The holders stay as they are until the next restorePage(), which then starts on the homework
    // tab.
    m_firstShow = true;
}

// A checkable button flips before clicked is emitted, so a click on the open tab arrives with
// checked false. Checking it again undoes the flip, and the early return keeps
// sigWorkButtonClicked from being emitted.
void LearnSection::on_classworkButton_clicked(bool checked)
{
    if (!checked) {
        // The tab that is open already stays open.
        m_classworkButton->setChecked(true);
        return;
    }
    m_learnButton->setChecked(false);
    emit sigWorkButtonClicked();
    m_widgetClass->show();
    m_widgetLearn->hide();
}

void LearnSection::on_learnButton_clicked(bool checked)
{
    if (!checked) {
        m_learnButton->setChecked(true);
        return;
    }
    m_classworkButton->setChecked(false);
    m_widgetLearn->show();
    m_widgetClass->hide();
}

// --- relays ---

void LearnSection::slotButtonCloseClicked()
{
    // The slots from here on only turn a call into a signal; the connections made in the
    // constructor carry it to the learning page with its arguments unchanged.
    emit sigButtonCloseClicked();
}

void LearnSection::slotDeleteCacheById(QString lessonId)
{
    emit sigDeleteCacheById(lessonId);
}

void LearnSection::slotCacheDownButtonClicked(QStringList lessonIds)
{
    emit sigCacheDownButtonClicked(lessonIds);
}

void LearnSection::slotStartPlaying()
{
    emit sigStartPlaying();
}
