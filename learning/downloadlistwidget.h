#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// One tile of the offline cache view: a 200 x 180 card with the lesson's title, an info line
// (percentage or failure text), a state caption, a state button and a delete button shown while
// the pointer is over the card. It keeps no download logic: its state button turns the tile's
// display state into an action and reports it.
class DownLoadListWidget : public QWidget
{
    Q_OBJECT
public:
    // Display states.
    enum TileState : int { Finished = 0, Paused = 1, Caching = 2, Waiting = 3 };
    // Actions the state button reports (cacheState values used as commands).
    enum Action : int { Start = 1, Pause = 2, Play = 3 };

    static constexpr int kTitleWidth = 160;

    explicit DownLoadListWidget(QWidget* parent = nullptr);

    void setId(const QString& id);
    QString getId() const { return m_id; }
    void setTitle(const QString& title);
    QString getTitle() const { return m_title; }
    void setInfo(const QString& info);
    QString getInfo() const { return m_info; }
    // Applies a display state; a value outside 0 to 3 is stored and changes nothing else.
    void setState(int state);
    int getState() const { return m_state; }

    // The display state of a cacheState: downloading caching, finished finished, waiting
    // waiting, anything else paused.
    static int tileStateOf(int cacheState);

signals:
    void signalItemDeleteClicked(QString id, QWidget* tile);
    void signalDownStatebuttonClicked(QString id, int action);

public slots:
    void on_pushButton_icon_clicked();
    void on_pushButton_delete_clicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildForm();
    void setHover(bool inside);

    // The form "DownLoadListWidget".
    QWidget* m_widgetBottom = nullptr;
    QWidget* m_widget = nullptr;
    QWidget* m_widgetTop = nullptr;
    QPushButton* m_pushButtonDelete = nullptr;
    QWidget* m_widget2 = nullptr;
    QPushButton* m_pushButtonIcon = nullptr;
    QLabel* m_labelState = nullptr;
    QLabel* m_labelInfo = nullptr;
    QLabel* m_labelTitle = nullptr;

    int m_state = Finished;
    QString m_info;
    QString m_title;
    QString m_id;
};
