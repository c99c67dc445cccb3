/*
 * Shows a frameless pop-up that lists either the search history or suggestions, one row widget per
 * text. The setters store the lists and rebuildRows() recreates the rows from the list of the
 * current mode, resizing the pop-up to fit. Row clicks are passed on as signals, while deletions
 * and clearing change the stored history before listeners hear of them. Switching to history
 * rebuilds at once; switching to suggestions waits for the next setRetrievalItems().
 */
#include "shell/framekit/searchrecodwidget.h"

#include "shell/framekit/searchrecorditem.h"
#include "shell/framekit/shellresources.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Applied in addSearchRecord() only; setHistoryList() stores a list of whatever length it is
// given.
const int kHistoryLimit = 10;
const int kRowHeight = 45;

}  // namespace

SearchRecodWidget::SearchRecodWidget(QWidget* parent)
    : QWidget(parent)
{
    ShellResources::ensureLoaded();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The pop-up must not take the activation (and so the focus) from the window of the box.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QVBoxLayout(this);
    // The 1-pixel margins keep the child widgets off the border that paintEvent() draws, which
    // they would otherwise cover.
    layout->setContentsMargins(1, 10, 1, 1);
    layout->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget{background-color:rgb(38, 43, 48);}"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 10, 0);
    buttonRow->setSpacing(0);
    buttonRow->addStretch();
    m_clearAll = new QPushButton(QStringLiteral("全部清除"), this);
    m_clearAll->setFlat(true);
    m_clearAll->setFixedSize(80, 50);
    m_clearAll->setCursor(Qt::PointingHandCursor);
    m_clearAll->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(10);
    font.setWeight(QFont::Light);
    m_clearAll->setFont(font);
    m_clearAll->setStyleSheet(QStringLiteral("QPushButton{color:white;background-color:transparent;}"
                                             "QPushButton:hover{color:rgb(47, 179, 255);}"
                                             "QPushButton:pressed{color:rgb(0, 120, 215);}"));
    buttonRow->addWidget(m_clearAll);
    layout->addLayout(buttonRow);

    connect(m_clearAll, &QPushButton::clicked, this, &SearchRecodWidget::slotClearBtnClicked);
}

void SearchRecodWidget::setHistoryList(const QStringList& history)
{
    m_history = history;
    m_historyChanged = true;
    rebuildRows();
}

void SearchRecodWidget::setRetrievalItems(const QStringList& items)
{
    m_suggestions = items;
    rebuildRows();
}

void SearchRecodWidget::addSearchRecord(const QString& text)
{
    // Removing the text first moves a repeated search to the front without costing an older entry.
    // With 10 entries, repeating one leaves 9 and then 10 again, while a new text drops the last
    // entry. The rows are not rebuilt here.
    m_history.removeAll(text);
    if (m_history.size() >= kHistoryLimit)
        m_history.removeLast();
    m_history.prepend(text);
    m_historyChanged = true;
}

void SearchRecodWidget::showHistoryMode()
{
    m_historyMode = true;
    m_retrievalMode = false;
    m_clearAll->show();
    rebuildRows();
}

void SearchRecodWidget::showRetrievalMode()
{
    m_retrievalMode = true;
    m_historyMode = false;
    m_clearAll->hide();
}

void SearchRecodWidget::rebuildRows()
{
    // With no mode chosen there is no list to show, so rows and height stay as they are.
    if (!m_historyMode && !m_retrievalMode)
        return;
    m_list->clear();
    const QStringList& texts = m_historyMode ? m_history : m_suggestions;
    for (const QString& text : texts) {
        auto* row = new SearchRecordItem;
        connect(row, &SearchRecordItem::sigItemDelete, this, &SearchRecodWidget::slotItemDelete);
        // Connected after slotItemDelete, and Qt runs direct connections in order, so m_history
        // has already lost the text when outside listeners are told.
        if (m_historyMode)
            connect(row, &SearchRecordItem::sigItemDelete, this, &SearchRecodWidget::signalItemDelete);
        connect(row, &SearchRecordItem::sigItemClicked, this, &SearchRecodWidget::signalItemClicked);
        if (!m_historyMode) {
            row->setDeleteVisible(false);
            row->setDeleteOnHover(false);
        }
        auto* item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(width(), kRowHeight));
        // The row was created without a parent; the list takes ownership of it here.
        m_list->setItemWidget(item, row);
        row->setItemText(text);
    }
    // Three history rows give 3 * 45 + 62 = 197 pixels, the extra holding the margins and the
    // 50-pixel button. Three suggestions need 135 + 12 = 147, as the button is hidden. An empty
    // history still leaves 62.
    setFixedHeight(kRowHeight * texts.size() + (m_historyMode ? 62 : 12));
}

void SearchRecodWidget::slotItemDelete(QString text)
{
    // indexOf() returns -1 for a text that is not in the history, such as a suggestion, and
    // nothing is removed then.
    const int at = m_history.indexOf(text);
    if (at >= 0)
        m_history.removeAt(at);
    m_historyChanged = true;
}

void SearchRecodWidget::slotClearBtnClicked()
{
    m_history.clear();
    m_historyChanged = true;
    emit signalClearBtnClicked();
}

void SearchRecodWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(38, 43, 48));
    // Antialiasing would spread a 1-pixel line at whole coordinates over two pixel rows and blur
    // the border. Only the left, right and bottom edges are drawn, leaving the top open.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(47, 179, 255), 1));
    painter.drawLine(0, 0, 0, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.end();
    QWidget::paintEvent(event);
}
