/*
 * Lets the pupil choose lessons to cache from a two-column table and hands the chosen ids on.
 * Opening the dialog builds one cell per lesson; the cells' signals then keep m_pickedIds up to
 * date, and the select-all box edits the same list directly. A pick of a lesson whose cache state
 * is not NotCached brings up the notice, whose answers lead to slotConfirm or slotShowDownCache.
 * The start button checks each picked course-list lesson for membership or purchase before the ids
 * are sent. Emptying the table does not empty the id lists; the next opening does that.
 */
#include "learning/downfilelistwidget.h"

#include "learning/cachedialogresources.h"
#include "learning/downfileitemwidget.h"
#include "learning/messageboxwidget.h"

#include "core/bus/globalobserver.h"
#include "core/context/contexttask.h"
#include "shell/framekit/messagedialog.h"
#include "shell/framekit/painterwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The bus topic that closes this dialog and hides its notice.
const QString kEyeCareTip = QStringLiteral("EyeCareTip");
// Two columns take 440 pixels. The list has 500 - 20 - 11 = 469, so the 10-pixel scroll bar still
// fits beside them and the horizontal bar can stay off.
const int kColumnWidth = 220;
// Equal to the minimum height of a cell, so a row does not squeeze its cells.
const int kRowHeight = 60;

// cacheState values of a lesson.
enum CacheState { NotCached = 0, Downloading = 1, Paused = 2, Finished = 3, Waiting = 4 };

} // namespace

DownFileListWidget::DownFileListWidget(QWidget* owner, QWidget* parent)
    : BaseWindow(parent)
    , m_owner(owner)
{
    CacheDialogResources::ensureLoaded();
    // Everything below works on widgets created here.
    buildForm();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    hideTitleBar();
    setResizable(false);
    setMovable(true);

    // The three states show different parts of one picture, each 16 pixels further on: normal cuts
    // 48 from the right, hover cuts 16 from the left and 32 from the right, pressed 32 and 16.
    m_pushButtonClose->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/new/icon/titleImage/homeclose.png) 0 48 0 0;border-top-right-radius:3px;}"
        "QPushButton:hover{border-image:url(:/new/icon/titleImage/homeclose.png) 0 32 0 16;}"
        "QPushButton:pressed{border-image:url(:/new/icon/titleImage/homeclose.png) 0 16 0 32;}"));
    m_widgetList->setColor(32, 32, 32, 255);
    m_widgetList->setFullWidth(true);
    m_widgetBar->setColor(32, 32, 32, 255);
    m_widgetBar->setFullWidth(true);

    m_notice = new MessageBoxWidget(this);
    m_notice->setOwnerWidget(this);
    // The notice's two answers: go to the running downloads, or stay here and undo the pick that
    // caused it.
    connect(m_notice, &MessageBoxWidget::sigShowDownLoad, this, &DownFileListWidget::slotShowDownCache);
    connect(m_notice, &MessageBoxWidget::sigConfirmClicked, this, &DownFileListWidget::slotConfirm);
    m_notice->hide();

    m_tableWidget->setFocusPolicy(Qt::NoFocus);
    m_tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Needs the fixed size set in buildForm, because half of it is subtracted from the centre
    // point.
    moveToParentCenter();

    globalObserver* bus = globalObserver::instance();
    // The slots are given as text, so renaming one still compiles and fails only at run time.
    bus->attach(kEyeCareTip, this, SLOT(on_pushButton_close_clicked()));
    bus->attach(kEyeCareTip, m_notice, SLOT(hide()));
}

DownFileListWidget::~DownFileListWidget()
{
    globalObserver* bus = globalObserver::instance();
    bus->detach(kEyeCareTip, this);
    // The notice is a child and is deleted only after this body, in the base destructor, so its
    // pointer is still valid here.
    bus->detach(kEyeCareTip, m_notice);
}

void DownFileListWidget::buildForm()
{
    setObjectName(QStringLiteral("DownFileListWidget"));
    setWindowTitle(QStringLiteral("缓存任务"));
    setFixedSize(500, 440);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("widget_2"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setStyleSheet(QStringLiteral("QWidget#widget_2{background-color:rgb(38, 40, 44);border-radius:3px;}"));
    outer->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QWidget(m_body);
    titleRow->setObjectName(QStringLiteral("widget_3"));
    titleRow->setFixedHeight(46);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(10, 0, 10, 0);
    m_label = new QLabel(QStringLiteral("缓存任务"), titleRow);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFont(QFont(QStringLiteral("Microsoft YaHei")));
    m_label->setStyleSheet(QStringLiteral("QLabel{color:white;background-color:transparent;}"));
    titleLayout->addWidget(m_label);
    titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButtonClose = new QPushButton(titleRow);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButton_close"));
    m_pushButtonClose->setFixedSize(15, 15);
    m_pushButtonClose->setCursor(Qt::PointingHandCursor);
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    m_pushButtonClose->setFlat(true);
    titleLayout->addWidget(m_pushButtonClose);
    column->addWidget(titleRow);

    m_widgetList = new PainterWidget(m_body);
    m_widgetList->setObjectName(QStringLiteral("widget_list"));
    auto* listLayout = new QVBoxLayout(m_widgetList);
    listLayout->setContentsMargins(10, 1, 1, 0);
    m_tableWidget = new QTableWidget(m_widgetList);
    m_tableWidget->setObjectName(QStringLiteral("tableWidget"));
    m_tableWidget->setShowGrid(false);
    m_tableWidget->horizontalHeader()->hide();
    m_tableWidget->verticalHeader()->hide();
    m_tableWidget->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    m_tableWidget->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_tableWidget->setFrameShape(QFrame::NoFrame);
    m_tableWidget->setStyleSheet(QStringLiteral(
        "QTableWidget{background-color:transparent;border:none;selection-background-color:transparent;"
        "outline:none;}"
        "QTableWidget::item{background-color:transparent;border:none;}"
        "QTableWidget::item:selected{background-color:transparent;border:none;}"
        "QScrollBar:vertical{width:10px;background:rgb(38, 40, 44);margin:0px;border:none;}"
        "QScrollBar::handle:vertical{background:rgb(80, 84, 90);border-radius:4px;min-height:20px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    m_tableWidget->viewport()->setAutoFillBackground(false);
    listLayout->addWidget(m_tableWidget);
    // The stretch gives the table all the height that the title row and the bottom bar leave over.
    column->addWidget(m_widgetList, 1);

    m_widgetBar = new PainterWidget(m_body);
    m_widgetBar->setObjectName(QStringLiteral("widget"));
    m_widgetBar->setMaximumHeight(80);
    auto* barLayout = new QHBoxLayout(m_widgetBar);
    barLayout->setContentsMargins(10, 20, 10, 20);
    m_checkBox = new QCheckBox(QStringLiteral("全选"), m_widgetBar);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setFixedSize(60, 17);
    m_checkBox->setFont(QFont(QStringLiteral("微软雅黑")));
    m_checkBox->setCursor(Qt::PointingHandCursor);
    m_checkBox->setFocusPolicy(Qt::NoFocus);
    m_checkBox->setStyleSheet(QStringLiteral(
        "QCheckBox{color:white;background-color:transparent;}"
        "QCheckBox::indicator{width:16px;height:17px;}"
        "QCheckBox::indicator:unchecked{border-image:url(:/new/icon/image/checkbox.png) 0 16 0 0;}"
        "QCheckBox::indicator:checked{border-image:url(:/new/icon/image/checkbox.png) 0 0 0 16;}"));
    barLayout->addWidget(m_checkBox);
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButtonStart = new QPushButton(QStringLiteral("开始缓存"), m_widgetBar);
    m_pushButtonStart->setObjectName(QStringLiteral("pushButton_start"));
    m_pushButtonStart->setFixedSize(102, 32);
    QFont startFont(QStringLiteral("微软雅黑"));
    startFont.setPointSize(9);
    m_pushButtonStart->setFont(startFont);
    m_pushButtonStart->setCursor(Qt::PointingHandCursor);
    m_pushButtonStart->setFocusPolicy(Qt::NoFocus);
    m_pushButtonStart->setFlat(true);
    m_pushButtonStart->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:15px;}"
        "QPushButton:hover{background-color:rgb(47, 172, 237);}"
        "QPushButton:pressed{background-color:rgb(14, 135, 228);padding-left:3px;padding-top:3px;}"));
    barLayout->addWidget(m_pushButtonStart);
    column->addWidget(m_widgetBar);

    connect(m_pushButtonClose, &QPushButton::clicked, this, &DownFileListWidget::on_pushButton_close_clicked);
    // Uses clicked and not toggled: setChecked emits only toggled, so ticking the box from code
    // does not pick or unpick the cells.
    connect(m_checkBox, &QCheckBox::clicked, this, &DownFileListWidget::on_checkBox_clicked);
    connect(m_pushButtonStart, &QPushButton::clicked, this, &DownFileListWidget::on_pushButton_start_clicked);
}

void DownFileListWidget::setOwnerWidget(QWidget* owner)
{
    // Only stores the pointer; the dialog does not move until moveToParentCenter runs again.
    m_owner = owner;
}

void DownFileListWidget::setRecordSource(bool courseListSource)
{
    // Decides where titles come from and whether the start button checks membership and purchase.
    // Titles are read while the table is filled, so it has to be set before the dialog is opened.
    m_courseListSource = courseListSource;
}

void DownFileListWidget::moveToParentCenter()
{
    // The owner may be nested in another window, so its corner is mapped to the screen first. For
    // an owner at screen x 100 and 1200 wide, the dialog's left edge is 100 + 600 - 250 = 450.
    if (m_owner) {
        const QPoint corner = m_owner->mapToGlobal(QPoint(0, 0));
        const QRect area = m_owner->geometry();
        move(corner.x() + area.width() / 2 - width() / 2,
             corner.y() + area.height() / 2 - area.y() / 2 - height() / 2);
        return;
    }
    if (const QWidget* parent = parentWidget()) {
        const QRect area = parent->geometry();
        move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
    }
}

// --- the table ---

QList<DownFileItemWidget*> DownFileListWidget::cells() const
{
    // Collects the cells row by row, which is the order of the lesson ids. With an odd number of
    // lessons the last place has no widget; the cast gives null for it and it is skipped.
    QList<DownFileItemWidget*> found;
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        for (int column = 0; column < m_tableWidget->columnCount(); ++column) {
            if (auto* cell = qobject_cast<DownFileItemWidget*>(m_tableWidget->cellWidget(row, column)))
                found << cell;
        }
    }
    return found;
}

DownFileItemWidget* DownFileListWidget::cellOf(const QString& lessonId) const
{
    // Returns the first match in reading order, or null when the lesson is not in the table.
    for (DownFileItemWidget* cell : cells()) {
        if (cell->courseId() == lessonId)
            return cell;
    }
    return nullptr;
}

void DownFileListWidget::clearTable()
{
    // The cells go with their rows; none of them may report anything any more.
    for (DownFileItemWidget* cell : cells())
        cell->disconnect(this);
    // Empties the table only. m_lessonIds and m_pickedIds are left alone, so a caller that needs
    // them gone must clear them itself.
    m_tableWidget->clearContents();
    m_tableWidget->setRowCount(0);
}

void DownFileListWidget::setSelectAllTicked(bool ticked)
{
    // Without the click handler, which only the pupil's click runs.
    m_checkBox->setChecked(ticked);
}

QString DownFileListWidget::titleOf(const QString& id) const
{
    // Two sources of names: course-list lessons try the list name first and fall back to the
    // homework name when that is empty.
    if (!m_courseListSource)
        return ContextTask::getCourseName(id);
    const QString listName = ContextTask::getListCourseName(id);
    return listName.isEmpty() ? ContextTask::getWorkCourseName(id) : listName;
}

void DownFileListWidget::slotShowDownFileListWidget(int index, QStringList ids)
{
    // Old picks must go before the cells are made, because picking the preselected lesson below
    // already adds to this list.
    m_pickedIds.clear();
    clearTable();
    setSelectAllTicked(false);

    // Set before the loop: slotItemClicked compares the number of picks with it to decide on the
    // select-all tick.
    m_lessonIds = ids;
    m_tableWidget->setColumnCount(2);
    // Rounds up, so 5 lessons get 3 rows and the last row is half empty.
    m_tableWidget->setRowCount((ids.size() + 1) / 2);
    for (int row = 0; row < m_tableWidget->rowCount(); ++row)
        m_tableWidget->setRowHeight(row, kRowHeight);
    m_tableWidget->setColumnWidth(0, kColumnWidth);
    m_tableWidget->setColumnWidth(1, kColumnWidth);

    int currentRow = 0;
    int currentColumn = 0;
    for (int i = 0; i < ids.size(); ++i) {
        const QString& id = ids.at(i);
        auto* cell = new DownFileItemWidget(m_tableWidget);
        // Connected before the cell can be picked below; otherwise the preselected lesson would
        // look picked but be absent from m_pickedIds.
        connect(cell, &DownFileItemWidget::sigItemCancelClicked, this, &DownFileListWidget::slotItemCancelClicked);
        connect(cell, &DownFileItemWidget::sigItemClicked, this, &DownFileListWidget::slotItemClicked);
        cell->setCourseId(id);
        cell->setTitle(titleOf(id));
        // Only finished lessons are greyed. One that is downloading, paused or waiting stays
        // clickable and leads to the notice.
        const bool finished = ContextTask::getCacheState(id) == Finished;
        if (finished)
            cell->setCached();
        // Fills left to right, then down: lesson 3 goes to row 1, column 1.
        m_tableWidget->setCellWidget(i / 2, i % 2, cell);
        // Preselects the lesson the dialog was opened for, through the same signal as a click. An
        // index outside the list, such as -1, matches nothing and the first cell stays current.
        if (i == index && !finished) {
            cell->setSelected(true, true);
            currentRow = i / 2;
            currentColumn = i % 2;
        }
    }
    m_tableWidget->setCurrentCell(currentRow, currentColumn);
    show();
}

void DownFileListWidget::slotDealCacheDownFinished(bool ok, QString id)
{
    // A hidden dialog needs no update, since each opening reads the cache states again.
    if (!ok || !isVisible())
        return;
    // Runs through the whole table without stopping at a match, so a lesson listed twice is marked
    // in both places.
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        for (int column = 0; column < m_tableWidget->columnCount(); ++column) {
            auto* cell = qobject_cast<DownFileItemWidget*>(m_tableWidget->cellWidget(row, column));
            if (!cell || cell->courseId() != id)
                continue;
            cell->setCached();
            cell->setSelected(false, true);
            m_tableWidget->setCurrentCell(row, column);
        }
    }
}

void DownFileListWidget::on_pushButton_close_clicked()
{
    // Leaves the picked ids in place; slotShowDownFileListWidget clears them at the next opening.
    clearTable();
    hide();
}

// --- picking ---

void DownFileListWidget::showNotice()
{
    // Used by a single click and by select-all alike. Raising comes last, as this dialog itself
    // stays on top of other windows.
    m_notice->setVisible(true);
    m_notice->centerOn();
    m_notice->raise();
}

void DownFileListWidget::slotItemClicked(QString id)
{
    // Remembered so that slotConfirm knows which cell to unpick if this click leads to the notice.
    m_lastClickedId = id;
    // Any state other than NotCached, waiting included, keeps the id out of the picks. The cell
    // already looks picked by then; slotConfirm undoes that.
    if (ContextTask::getCacheState(id) == NotCached) {
        if (!m_pickedIds.contains(id))
            m_pickedIds << id;
    } else {
        showNotice();
    }
    // Ticks the box once each lesson is picked. Lessons in another cache state are never added, so
    // with 1 of 4 already finished at most 3 can be picked and clicks alone do not tick it.
    if (m_pickedIds.size() == m_lessonIds.size())
        setSelectAllTicked(true);
}

void DownFileListWidget::slotItemCancelClicked(QString id)
{
    m_pickedIds.removeAll(id);
    // One unpicked lesson means no longer all. The tick is removed without the click handler, so
    // the other picks survive.
    if (m_checkBox->isChecked())
        setSelectAllTicked(false);
}

void DownFileListWidget::on_checkBox_clicked()
{
    // There is no single click to undo after select-all, so an older one must not be left for
    // slotConfirm.
    m_lastClickedId.clear();
    m_pickedIds.clear();
    bool busy = false;
    // Looks for one lesson in progress and stops at the first. A waiting lesson does not count
    // here, though it is left out of the picks below.
    for (const QString& id : m_lessonIds) {
        const int state = ContextTask::getCacheState(id);
        if (state == Downloading || state == Paused) {
            busy = true;
            break;
        }
    }
    // Qt has already switched the box when clicked arrives, so this is the new state.
    const bool all = m_checkBox->isChecked();
    for (DownFileItemWidget* cell : cells()) {
        if (!all) {
            // Sent without notification; the picks were emptied above, and a signal per cell would
            // only repeat that.
            cell->setSelected(false, false);
            continue;
        }
        if (ContextTask::getCacheState(cell->courseId()) != NotCached)
            continue;
        // Silent as well: slotItemClicked would otherwise run for each cell and overwrite the last
        // clicked id. The id is therefore added to the picks here.
        cell->setSelected(true, false);
        if (!m_pickedIds.contains(cell->courseId()))
            m_pickedIds << cell->courseId();
    }
    // Shown once, after the cells are set, and not once for each busy lesson.
    if (busy)
        showNotice();
}

void DownFileListWidget::slotConfirm()
{
    for (DownFileItemWidget* cell : cells()) {
        // Unpicks with notification, so slotItemCancelClicked also takes the id out of
        // m_pickedIds.
        if (cell->courseId() == m_lastClickedId)
            cell->setSelected(false, true);
        if (!m_checkBox->isChecked())
            continue;
        const int state = ContextTask::getCacheState(cell->courseId());
        if (state == Downloading || state == Paused)
            cell->setSelected(false, true);
        else if (state == Finished)
            cell->setCached();
    }
}

void DownFileListWidget::slotShowDownCache()
{
    // Sent while the dialog is still open; closing it then emits sigHide as well.
    emit sigShowCacheDown();
    close();
    // Once the click that led here has been handled; a dialog shown again by then keeps it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Frees the native window only, not this object, so a later show can create the window
            // again. A visible dialog must keep its window, hence the test.
            if (isHidden())
                destroy();
        },
        Qt::QueuedConnection);
}

// --- handing over ---

DownFileListWidget::Gate DownFileListWidget::gateOf(const QString& id)
{
    // Text that is no number becomes 0, which falls to the default case and passes.
    const int plate = ContextTask::getPlateId(id, false).toInt();
    // A free lesson passes whatever its plate, so this has to come before the switch.
    if (ContextTask::isListCourseFree(id))
        return Gate::Pass;
    switch (plate) {
    case 1:
    case 2:
        // For plates 1 and 2 only membership counts; a purchase is not looked at.
        return ContextTask::isListCourseVip(id) ? Gate::Pass : Gate::Membership;
    case 3:
    case 13:
    case 14:
    case 16:
        // Here only the purchase counts. A lesson of plate 13 that is neither free nor bought
        // gives Purchase, even for a member.
        return ContextTask::isListCourseBuy(id) ? Gate::Pass : Gate::Purchase;
    default:
        return Gate::Pass;
    }
}

// Asks one question and waits for the answer; true means the confirming button. Callers pass only
// a gate that blocks, since anything but Membership gets the purchase text.
bool DownFileListWidget::askAbout(Gate gate)
{
    auto* box = new MessageDialog(this);
    box->setWindowTitle(QStringLiteral("提示信息"));
    box->setTitle(QStringLiteral("提示信息"));
    box->hideCancelButton();
    if (gate == Gate::Membership) {
        box->setYesText(QStringLiteral("开通会员"));
        box->setMainInfo(QStringLiteral("亲爱的用户，会员视频需要开通会员方可缓存。"));
        box->setSubInfo(QStringLiteral("开通相应学段的学科会员，免费缓存该学科同步辅导和Talvern专区课程。"));
    } else {
        box->setYesText(QStringLiteral("确定"));
        box->setMainInfo(QStringLiteral("亲爱的用户，该视频需购买课程后方可缓存。"));
        box->setSubInfo(QStringLiteral("购买课程后即可永久解锁观看此课程的全部视频，请到精品课板块购买。"));
    }
    // Any result other than 1, such as closing the box, counts as no.
    return box->exec() == 1;
}

void DownFileListWidget::on_pushButton_start_clicked()
{
    // Lessons from the other source are handed over without any check.
    if (m_courseListSource) {
        // The first blocked lesson settles the whole request: one question is asked and nothing is
        // sent, even if the other picks would pass.
        for (const QString& id : m_pickedIds) {
            const Gate gate = gateOf(id);
            if (gate == Gate::Pass)
                continue;
            if (askAbout(gate)) {
                clearTable();
                hide();
                // Only membership has a page to open from here; after the purchase question the
                // dialog just closes.
                if (gate == Gate::Membership)
                    emit sigOpenMemberClicked();
            } else {
                // Declined: each cell reports its cancel, which empties m_pickedIds and unticks
                // select-all while the dialog stays open.
                for (DownFileItemWidget* cell : cells())
                    cell->setSelected(false, true);
            }
            // Has to leave the loop at once, because the cancels above have changed the list it
            // walks.
            return;
        }
    }
    // A copy of its own, so the ids sent stay whole if a receiver opens the dialog again, which
    // clears m_pickedIds. With nothing picked an empty list is sent.
    const QStringList picked = m_pickedIds;
    clearTable();
    emit sigCacheDownStartClcked(picked);
}

void DownFileListWidget::hideEvent(QHideEvent* event)
{
    // Reached by every way of hiding: the close button, the bus topic, the start checks and the
    // move to the downloads.
    emit sigHide();
    BaseWindow::hideEvent(event);
}

void DownFileListWidget::paintEvent(QPaintEvent* event)
{
    BaseWindow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Runs just outside the body, which spans 10 to 490 across: the left edge is 9 and the right 9
    // + 481 = 490. The body is a child and paints over its parent, so a line further in would be
    // covered.
    path.addRoundedRect(QRectF(9, 9, width() - 19, height() - 19), 3, 3);
    painter.setPen(QPen(QColor(47, 179, 255), 1, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
}
