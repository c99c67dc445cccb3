#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;

// The drop-down under the search box: the recent searches, newest first, each row with a delete
// button, and a "全部清除" button; or, in suggestion mode, suggestion rows. Keeps the history
// (at most ten entries after each search).
class SearchRecodWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SearchRecodWidget(QWidget* parent = nullptr);

    QStringList historyList() const { return m_history; }
    QStringList retrievalList() const { return m_suggestions; }
    void setHistoryList(const QStringList& history);
    void setRetrievalItems(const QStringList& items);
    void addSearchRecord(const QString& text);
    bool isHistoryChanged() const { return m_historyChanged; }
    void showHistoryMode();
    void showRetrievalMode();
    void rebuildRows();

    bool isHistoryMode() const { return m_historyMode; }
    bool isRetrievalMode() const { return m_retrievalMode; }
    // The rows and the clear-all button (for tests).
    QListWidget* listWidget() const { return m_list; }
    QPushButton* clearAllButton() const { return m_clearAll; }

signals:
    void signalClearBtnClicked();
    void signalItemDelete(QString text);
    void signalItemClicked(QString text);

public slots:
    void slotItemDelete(QString text);
    void slotClearBtnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_clearAll = nullptr;
    QStringList m_history;
    QStringList m_suggestions;
    bool m_historyMode = false;
    bool m_retrievalMode = false;
    bool m_historyChanged = false;
};
