/*
 * placeholder
 */
#include "learning/classworkwidget.h"

#include "core/context/contexttask.h"
#include "learning/learningresources.h"
#include "learning/learningstyles.h"
#include "learning/listitemwidget.h"
#include "shell/framekit/messagedialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Given to each list item as its size hint, because the view lays out by the item and not by the
// widget inside it.
const QSize kRowSize(200, 80);
const QColor kDarkRow(0x1D, 0x22, 0x27);

// The seven texts of a homework lesson (ContextTask::getWorkCourseInfo).
enum LessonText { LessonId = 0, LessonName, ChapterName, Length, Learned, Finished, DetailsId };

} // namespace

ClassworkWidget::ClassworkWidget(QWidget* parent)
    : QWidget(parent)
{
    // Has to come before buildForm, which loads pictures from ":/" paths.
    LearningResources::ensureLoaded();
    buildForm();

    // ContextTask is shared, so these signals may also answer requests that this widget has since
    // moved on from; the slots for homework and lessons compare ids for that reason.
    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigClassListInfo, this, &ClassworkWidget::slotClassListInfo);
    connect(context, &ContextTask::sigClassWorkListInfo, this, &ClassworkWidget::slotClassWorkListInfo);
    connect(context, &ContextTask::sigClassWorkDetailListInfo, this, &ClassworkWidget::slotClassWorkDetailListInfo);
    connect(context, &ContextTask::sigSubmitClassWork, this, &ClassworkWidget::slotSubmitClassWork);

    const QStringList noTexts { QString(), QString(), QString(), QString(),
                                QString(), QString(), QString(), QString() };
    // Both headers are added while their lists are empty, which puts them in list row 0.
    // firstRowOf and fitRows rely on that place.
    m_workHeader = new ListClassRoom(ListClassRoom::WorkListHeader, QStringLiteral("0"), noTexts);
    addRowItem(m_listWidgetAllWork, m_workHeader, false);
    m_detailsHeader = new ListClassRoom(ListClassRoom::DetailsHeader, QStringLiteral("0"), noTexts);
    addRowItem(m_listWidgetWorkDetails, m_detailsHeader, true);
    // Only the details header is connected; a press on the work list's header reaches no slot
    // here.
    connect(m_detailsHeader, &ListClassRoom::sigButtonClicked, this, &ClassworkWidget::slotButtonClicked);

    for (QListWidget* list : { m_listWidgetAllClasses, m_listWidgetAllWork, m_listWidgetWorkDetails }) {
        list->setFrameShape(QFrame::NoFrame);
        list->setMovement(QListView::Static);
        list->setSpacing(10);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    m_listWidgetAllClasses->setResizeMode(QListView::Adjust);
    m_listWidgetAllWork->setResizeMode(QListView::Fixed);
    m_listWidgetWorkDetails->setResizeMode(QListView::Fixed);
    for (QLabel* label : { m_labelClass, m_labelWork, m_labelDetails })
        label->hide();
    const QString back = LearningStyles::stripButton(QStringLiteral(":/new/icon/image/cacheback.png"));
    m_buttonBackAllClasses->setStyleSheet(back);
    m_buttonBackAllWork->setStyleSheet(back);
    m_widgetAllWork->hide();
    m_widgetWorkDetails->hide();
    m_buttonBackAllClasses->hide();
    m_buttonBackAllWork->hide();
}

ClassworkWidget::~ClassworkWidget()
{
    // Clearing takes the two header rows along with the others, so m_workHeader and
    // m_detailsHeader must not be used afterwards. To empty the lists of a living widget use
    // dropAllRows, which keeps the headers.
    for (QListWidget* list : { m_listWidgetAllClasses, m_listWidgetAllWork, m_listWidgetWorkDetails })
        list->clear();
}

// --- form ---

void ClassworkWidget::buildForm()
{
    setObjectName(QStringLiteral("ClassworkWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(0);
    outer->addLayout(grid);

    auto* buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout_button"));
    auto backButton = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(40, 32);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QStringLiteral("返回"));
        return button;
    };
    m_buttonBackAllClasses = backButton("button_backAllClasses");
    m_buttonBackAllWork = backButton("button_backAllWork");
    // Both buttons share one column and at most one is shown. A hidden one takes no room in the
    // layout, so the visible one sits at the top in either case.
    buttons->addWidget(m_buttonBackAllClasses);
    buttons->addWidget(m_buttonBackAllWork);
    grid->addLayout(buttons, 0, 0, Qt::AlignTop);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);

    auto* pages = new QVBoxLayout;
    pages->setObjectName(QStringLiteral("verticalLayout_widget"));
    pages->setSpacing(3);
    m_widgetAllClasses = buildPage("widget_allClasses", "verticalLayout", "label_class",
                                   QStringLiteral(":/image/class_null.png"), "listWidget_allClasses", &m_labelClass,
                                   &m_listWidgetAllClasses);
    m_widgetAllWork = buildPage("widget_allWork", "verticalLayout_3", "label_work",
                                QStringLiteral(":/image/work_null.png"), "listWidget_allWork", &m_labelWork,
                                &m_listWidgetAllWork);
    m_widgetWorkDetails = buildPage("widget_workDetails", "verticalLayout_6", "label_details",
                                    QStringLiteral(":/image/work_null.png"), "listWidget_workDetails", &m_labelDetails,
                                    &m_listWidgetWorkDetails);
    for (QWidget* page : { m_widgetAllClasses, m_widgetAllWork, m_widgetWorkDetails })
        pages->addWidget(page);
    grid->addLayout(pages, 1, 1);
    // Stretch 1:50:1 gives nearly all spare width to the pages and keeps them about centred.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 50);
    grid->setColumnStretch(2, 1);

    // The class list alone paints its rows dark; homework rows get a dark item each.
    m_listWidgetAllClasses->setStyleSheet(LearningStyles::arrowList()
                                          + QStringLiteral("QListWidget::item{background-color:#1D2227;}"));
    m_listWidgetAllWork->setStyleSheet(LearningStyles::arrowList());
    m_listWidgetWorkDetails->setStyleSheet(LearningStyles::arrowList());

    connect(m_buttonBackAllWork, &QPushButton::clicked, this, &ClassworkWidget::on_button_backAllWork_clicked);
    connect(m_buttonBackAllClasses, &QPushButton::clicked, this, &ClassworkWidget::on_button_backAllClasses_clicked);
}

// Builds one page with a picture label above a list and hands both back through the pointer
// arguments. The slots show the list when there are rows and the picture when there are none, so
// the two take turns on the page.
QWidget* ClassworkWidget::buildPage(const char* name, const char* layoutName, const char* labelName,
                                    const QString& picture, const char* listName, QLabel** label, QListWidget** list)
{
    auto* page = new QWidget(this);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    *label = new QLabel(page);
    (*label)->setObjectName(QLatin1String(labelName));
    (*label)->setPixmap(QPixmap(picture));
    (*label)->setAlignment(Qt::AlignCenter);
    layout->addWidget(*label);
    *list = new QListWidget(page);
    (*list)->setObjectName(QLatin1String(listName));
    layout->addWidget(*list);
    return page;
}

void ClassworkWidget::showPage(Page page)
{
    // Exactly one page is left visible. The back buttons are not touched, so each caller sets them
    // to suit the page.
    m_widgetAllClasses->setVisible(page == ClassesPage);
    m_widgetAllWork->setVisible(page == WorkPage);
    m_widgetWorkDetails->setVisible(page == DetailsPage);
}

// --- rows ---

void ClassworkWidget::addRowItem(QListWidget* list, QWidget* row, bool darkGround)
{
    // Constructing the item with the list appends it at the end, which keeps the list in the same
    // order as the row vectors.
    auto* item = new QListWidgetItem(list);
    // Enabled and nothing more: the item itself cannot be selected, dragged or edited, while the
    // row widget still gets its clicks.
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(kRowSize);
    if (darkGround)
        item->setBackground(kDarkRow);
    // The list takes ownership of the row widget and disposes of it when the item goes.
    list->setItemWidget(item, row);
}

int ClassworkWidget::firstRowOf(QListWidget* list) const
{
    // Pages 2 and 3 keep their header in list row 0.
    return list == m_listWidgetAllClasses ? 0 : 1;
}

// Brings a list to exactly n rows, reusing those it has. Row k of the vector stays at list row
// first + k: removal takes the front of both, growth appends to both. With five homework rows and
// n = 3, list row 1 is removed twice and the header in row 0 stays. The callers hold m_mutex,
// since no lock is taken here. Signal connections belong in make, which runs once per new row, so
// a reused row is not connected twice.
template<typename Row, typename Make>
void ClassworkWidget::fitRows(QList<Row*>& rows, QListWidget* list, int n, Make make)
{
    const int first = firstRowOf(list);
    while (rows.size() > n) {
        rows.removeFirst();
        // takeItem hands the item over to the caller, so it has to be deleted here; its row widget
        // goes with it.
        delete list->takeItem(first);
    }
    while (rows.size() < n) {
        Row* row = make();
        rows.append(row);
        // Only homework rows get the dark ground from their item; class rows have it from the
        // style sheet.
        addRowItem(list, row, list == m_listWidgetAllWork);
    }
}

void ClassworkWidget::dropAllRows()
{
    // Takes the lock itself, so it must be called without it. With n = 0 the make functions are
    // never called, and the headers remain.
    QMutexLocker lock(&m_mutex);
    fitRows(m_classRows, m_listWidgetAllClasses, 0, [] { return static_cast<ListClassRoom*>(nullptr); });
    fitRows(m_workRows, m_listWidgetAllWork, 0, [] { return static_cast<ListClassRoom*>(nullptr); });
    fitRows(m_lessonRows, m_listWidgetWorkDetails, 0, [] { return static_cast<ListItemWidget*>(nullptr); });
    // The ids go together with the rows, so that no index points at an entry without a row.
    m_classIds.clear();
    m_workIds.clear();
    m_lessonIds.clear();
    m_finishedIds.clear();
}

// --- the three levels ---

void ClassworkWidget::slotWorkButtonClicked()
{
    // Entering always starts at the class level, whichever page was open before.
    ContextTask::loadClassList(true);
    showPage(ClassesPage);
    m_buttonBackAllClasses->hide();
    m_buttonBackAllWork->hide();
}

// Fills the first page. In each entry the first text is the class id and the rest are the texts of
// the row. On failure or an empty answer the picture replaces the list, and the existing rows stay
// behind it, hidden.
void ClassworkWidget::slotClassListInfo(bool ret, QList<QStringList> list)
{
    QMutexLocker lock(&m_mutex);
    if (!ret || list.isEmpty()) {
        m_listWidgetAllClasses->hide();
        m_labelClass->show();
        return;
    }
    m_labelClass->hide();
    fitRows(m_classRows, m_listWidgetAllClasses, list.size(), [this] {
        auto* row = new ListClassRoom(ListClassRoom::ClassRow, QStringLiteral("0"), {});
        connect(row, &ListClassRoom::sigButtonClicked, this, &ClassworkWidget::slotButtonClicked);
        return row;
    });
    m_classIds.clear();
    for (int d = 0; d < list.size(); ++d) {
        const QStringList& row = list.at(d);
        // value(0) gives an empty text for an empty entry, where at(0) would be out of range.
        m_classIds.insert(d, row.value(0));
        m_classRows.at(d)->setInfo(row.value(0), row.mid(1));
    }
    m_listWidgetAllClasses->show();
}

void ClassworkWidget::requestWorkList()
{
    // Takes no lock, because slotButtonClicked and slotSubmitClassWork call it with m_mutex held.
    // The answer arrives in slotClassWorkListInfo.
    ContextTask::loadClassWorkList(m_currentClassId, 0, 1, 20);
}

// Takes the button clicks of class rows, homework rows and the details header, told apart by type.
// A class leads to its homework, a homework to its lessons, and the details header submits.
void ClassworkWidget::slotButtonClicked(ListClassRoom::WidgetType type, QString id, QString stuID)
{
    // Emitted ahead of the lock, so that directly connected slots do not run with m_mutex held.
    emit sigHideTitle();
    QMutexLocker lock(&m_mutex);
    switch (type) {
    case ListClassRoom::ClassRow:
        // No list of the last class while this one loads.
        m_listWidgetAllWork->hide();
        m_labelWork->hide();
        // Set before the request, because the answer is accepted only when its class id equals
        // this one.
        m_currentClassId = id;
        showPage(WorkPage);
        m_buttonBackAllWork->hide();
        m_buttonBackAllClasses->show();
        requestWorkList();
        break;
    case ListClassRoom::WorkRow: {
        m_currentStudentId = stuID;
        // Also set before its request. The page is not switched here: slotClassWorkDetailListInfo
        // shows it when the lessons arrive, and the homework list stays in view until then.
        m_currentZuoyeId = id;
        ContextTask::loadClassWorkDetailList(m_currentStudentId, m_currentZuoyeId);
        const QStringList info = ContextTask::getWorkInfo(m_currentZuoyeId);
        if (!info.isEmpty())
            m_detailsHeader->setWorkInfo(info.value(1), info.value(5));
        break;
    }
    case ListClassRoom::WorkListHeader:
        break;
    case ListClassRoom::DetailsHeader:
        // Clearing the flag first keeps the rules from appearing again at the next press. The
        // dialog is shown without waiting for an answer, so the submission below follows at once.
        if (m_rulesPending) {
            m_rulesPending = false;
            showRulesDialog();
        }
        ContextTask::submitClassWork(m_currentZuoyeId, submissionList());
        break;
    }
}

void ClassworkWidget::showRulesDialog()
{
    auto* dialog = new MessageDialog(this);
    dialog->setWindowTitle(QStringLiteral("提交作业规则"));
    dialog->setTitle(QStringLiteral("提交作业规则"));
    dialog->setMainInfo(QStringLiteral("每次增加“已学完”作业内容，皆可点击“提交作业”更新已提交进度。\n\n"
                                       "当作业内容全部“已学完”后，点击“提交作业”将会把作业提交给老师。"));
    dialog->wrapMainInfo();
    dialog->hideCancelButton();
    dialog->setYesText(QStringLiteral("我知道了"));
    // The box's own height leaves no room for four lines of rules: it grows to hold them.
    const int needed = dialog->heightForWidth(dialog->width());
    // heightForWidth returns -1 when the height does not depend on the width; the box then keeps
    // its own height.
    if (needed > dialog->height())
        dialog->setFixedHeight(needed);
    dialog->show();
}

// Builds one flat list: student id and homework id, then five texts per lesson, namely details id,
// lesson id, length, learned time and a finished flag. For a lesson of 600, a finished one ends in
// 600, 600, 1 and one learned up to 150 ends in 600, 150, 0.
QStringList ClassworkWidget::submissionList() const
{
    QStringList values { m_currentStudentId, m_currentZuoyeId };
    for (const QString& lessonId : m_lessonIds) {
        const QStringList info = ContextTask::getWorkCourseInfo(lessonId, m_currentZuoyeId);
        // A lesson without a record is left out with all five of its texts, so the groups after it
        // stay aligned.
        if (info.isEmpty())
            continue;
        values << info.value(DetailsId) << lessonId;
        // A lesson counts as finished by its record or because applyProgress put it in
        // m_finishedIds; its full length is then given as the learned time as well.
        if (info.value(Finished) == QLatin1String("1") || m_finishedIds.contains(lessonId))
            values << info.value(Length) << info.value(Length) << QStringLiteral("1");
        else
            values << info.value(Length) << info.value(Learned) << QStringLiteral("0");
    }
    return values;
}

// Fills the second page with the homework of the current class. The list holds ids only; the texts
// of each row are looked up in ContextTask, with the id first and the rest after it.
void ClassworkWidget::slotClassWorkListInfo(bool ret, QStringList list, QString classId)
{
    QMutexLocker lock(&m_mutex);
    if (classId != m_currentClassId)
        return;  // the list of a class opened before
    if (!ret || list.isEmpty()) {
        m_listWidgetAllWork->hide();
        m_labelWork->show();
        return;
    }
    fitRows(m_workRows, m_listWidgetAllWork, list.size(), [this] {
        auto* row = new ListClassRoom(ListClassRoom::WorkRow, QStringLiteral("0"),
                                      { QString(), QString(), QString(), QString(), QString(), QString() });
        connect(row, &ListClassRoom::sigButtonClicked, this, &ClassworkWidget::slotButtonClicked);
        return row;
    });
    m_workIds = list;
    for (int f = 0; f < list.size(); ++f) {
        const QStringList info = ContextTask::getWorkInfo(list.at(f));
        m_workRows.at(f)->setInfo(info.value(0), info.mid(1));
    }
    m_labelWork->hide();
    m_listWidgetAllWork->show();
}

// Fills the third page and switches to it, also on failure, when the picture takes the place of
// the list.
void ClassworkWidget::slotClassWorkDetailListInfo(bool ret, QStringList list, QString zuoyeId)
{
    if (zuoyeId != m_currentZuoyeId)
        return;  // the lessons of a homework opened before
    // Has to come before the rows are filled: applyProgress switches the button on again as soon
    // as one lesson qualifies.
    m_detailsHeader->setSubmitEnabled(false);
    QMutexLocker lock(&m_mutex);
    if (ret && !list.isEmpty()) {
        m_labelDetails->hide();
        m_listWidgetWorkDetails->show();
        fitRows(m_lessonRows, m_listWidgetWorkDetails, list.size(), [this] {
            auto* row = new ListItemWidget();
            connect(row, &ListItemWidget::sigItemClicked, this, &ClassworkWidget::slotListItemClicked);
            connect(row, &ListItemWidget::sigOpenMemberClick, this, &ClassworkWidget::sigOpenMemberClick);
            return row;
        });
        // Emptied before the loop, in which applyProgress collects the finished lessons of this
        // homework afresh.
        m_finishedIds.clear();
        m_lessonIds = list;
        for (int f = 0; f < list.size(); ++f) {
            const QString& lessonId = list.at(f);
            ListItemWidget* row = m_lessonRows.at(f);
            // The row's index is its position in m_lessonIds, the list that slotListItemClicked
            // sends along with an index.
            row->setIndex(f);
            row->setDeleteDisabled(true);
            row->setCourseId(lessonId);
            const QStringList info = ContextTask::getWorkCourseInfo(lessonId, m_currentZuoyeId);
            if (info.isEmpty())
                continue;
            row->setContent(info.value(LessonName));
            row->setTitle(info.value(ChapterName));
            row->setTime(info.value(Length));
            applyProgress(lessonId, info, row);
        }
    } else {
        m_listWidgetWorkDetails->hide();
        m_labelDetails->show();
    }
    showPage(DetailsPage);
    m_buttonBackAllClasses->hide();
    m_buttonBackAllWork->show();
}

// Sets a row's state by the first rule that fits: membership needed, finished by the record, then
// the share of the length learned so far. Besides the row it can change m_finishedIds and the
// submit button, which affects what submissionList reports.
void ClassworkWidget::applyProgress(const QString& lessonId, const QStringList& info, ListItemWidget* row)
{
    // One of the three permissions is enough. Without any of them progress is not looked at, so
    // such a lesson cannot switch on the submit button from here.
    if (!ContextTask::isWorkCourseVip(lessonId) && !ContextTask::isWorkCourseFreeSwitch(lessonId)
        && !ContextTask::isWorkCourseFree(lessonId)) {
        row->setState(ListItemWidget::MembershipNeeded);
        return;
    }
    // A lesson already finished in the record does not switch on the submit button; only one found
    // finished by its saved time does.
    if (info.value(Finished).toInt() != 0) {
        row->setState(ListItemWidget::Learned);
        row->setProgress(100);
        return;
    }
    const quint64 length = info.value(Length).toULongLong();
    // A length of zero, or one that is not a number, ends here, ahead of the division.
    if (length == 0)
        return;
    const qint64 saved = ContextTask::getWorkSavedSeconds(m_currentZuoyeId, lessonId);
    const float ratio = saved > 0 ? float(saved) / float(length) : 0.0f;
    // Cut down to whole percent: 150 of 600 seconds gives 25, while 5 of 600 gives 0 and still
    // counts as not started.
    const int percent = int(ratio * 100.0f);
    if (percent == 0) {
        row->setState(ListItemWidget::NotStarted);
        row->setProgress(0);
    } else if (percent > kLearnedPercent) {
        row->setState(ListItemWidget::Learned);
        m_detailsHeader->setSubmitEnabled(true);
        // An id may be added again when progress is applied again; that does no harm, as the list
        // is only searched with contains.
        m_finishedIds.append(lessonId);
        row->setProgress(100);
    } else {
        row->setState(ListItemWidget::InProgress);
        row->setProgress(percent);
    }
}

void ClassworkWidget::slotTabWidgetClicked()
{
    // Reapplies progress to the lessons on show without asking for the list again. isHidden looks
    // at the page's own flag, so the test also works while a parent of the page is not visible.
    if (m_widgetWorkDetails->isHidden())
        return;
    // Bounded by both lists, since ids and rows are read by the same index.
    for (int i = 0; i < m_lessonIds.size() && i < m_lessonRows.size(); ++i) {
        const QStringList info = ContextTask::getWorkCourseInfo(m_lessonIds.at(i), m_currentZuoyeId);
        if (!info.isEmpty())
            applyProgress(m_lessonIds.at(i), info, m_lessonRows.at(i));
    }
}

void ClassworkWidget::slotSubmitClassWork(bool ret, QString)
{
    // After a failed submission the button stays as it is, so the pupil can try again.
    if (!ret)
        return;
    m_detailsHeader->setSubmitEnabled(false);
    QMutexLocker lock(&m_mutex);
    // Loads the homework list again behind the details page, so it is up to date when the pupil
    // goes back.
    if (!m_currentClassId.isEmpty())
        requestWorkList();
}

void ClassworkWidget::slotListItemClicked(int index)
{
    // The whole id list goes along, since the index alone means nothing outside this widget.
    emit sigListItemClicked(index, m_lessonIds, kHomeworkList);
}

void ClassworkWidget::on_button_backAllWork_clicked()
{
    // Goes back without a request and shows the rows the list already has.
    showPage(WorkPage);
    m_buttonBackAllWork->hide();
    m_buttonBackAllClasses->show();
}

void ClassworkWidget::on_button_backAllClasses_clicked()
{
    showPage(ClassesPage);
    m_buttonBackAllClasses->hide();
    m_buttonBackAllWork->hide();
    // The counterpart of sigHideTitle: the title comes back only at the class level.
    emit sigShowTitle();
}

void ClassworkWidget::refresh()
{
    // Asks again only for the page that is not hidden. The id tests skip a request when nothing
    // has been chosen, as after a logout.
    if (!m_widgetAllClasses->isHidden())
        ContextTask::loadClassList(true);
    if (!m_widgetAllWork->isHidden() && !m_currentClassId.isEmpty())
        requestWorkList();
    if (!m_widgetWorkDetails->isHidden() && !m_currentStudentId.isEmpty() && !m_currentZuoyeId.isEmpty())
        ContextTask::loadClassWorkDetailList(m_currentStudentId, m_currentZuoyeId);
}

void ClassworkWidget::slotLogOutWidget()
{
    // Called before any lock is taken here, because dropAllRows locks m_mutex itself.
    dropAllRows();
    // With the current ids empty, a late answer for the former pupil's class or homework no longer
    // matches and is dropped by its slot.
    m_currentClassId.clear();
    m_currentZuoyeId.clear();
    m_currentStudentId.clear();
    m_detailsHeader->setWorkInfo(QString(), QString());
    m_detailsHeader->setSubmitEnabled(false);
    // The pictures are hidden too, so an empty notice from the last session does not show before
    // new data arrives.
    for (QLabel* label : { m_labelClass, m_labelWork, m_labelDetails })
        label->hide();
    showPage(ClassesPage);
    m_buttonBackAllClasses->hide();
    m_buttonBackAllWork->hide();
}
