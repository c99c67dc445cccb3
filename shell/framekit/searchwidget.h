#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTimer;
class SearchRecodWidget;

// The search field of the main window's title bar: a rounded edit with a clear and a search
// button inside, and a drop-down of the recent searches below it. Starting a search puts the
// text first in the history and reports it.
class SearchWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SearchWidget(QWidget* parent = nullptr);
    ~SearchWidget() override;

    void setSearchHistory(const QStringList& history);
    void setRetrievalList(const QStringList& list);
    QStringList searchHistory() const;
    void setEditActive(bool active);
    void showRecordPopup(bool hide);
    void releaseSearchButton();
    void clearText();

    // The parts (for the title bar and tests).
    QLineEdit* edit() const { return m_edit; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    SearchRecodWidget* popup() const { return m_popup; }
    bool isPopupOpen() const { return m_popupOpen; }

signals:
    void sigSearchStart(QString text);
    void sigRetrievalStart(QString text);
    void sigClearSearchRecord();

public slots:
    void slotSearch(bool checked);
    void slotClear(bool checked);
    void slotTextChanged(QString text);
    void slotReturnPressed();
    void slotClearBtnClicked();
    void slotItemDelete(QString text);
    void slotItemClicked(QString text);
    void slotHideRecoderd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    // Disables the edit whether or not the search button is down.
    void deactivateEdit();
    void startSearch(const QString& text);
    bool cursorOverBoxOrPopup() const;

    QLineEdit* m_edit = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    SearchRecodWidget* m_popup = nullptr;
    bool m_popupOpen = false;
    bool m_popupShowing = false;  // inside m_popup->show()
    QTimer* m_hideTimer = nullptr;
};
