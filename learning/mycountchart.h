#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;

// The pupil's learning time of the last seven days: a filled, smoothly curved area over seven
// columns, the day under each column ("今天" under the last) and the minutes above each point.
// Scale and places are worked out at each paint from the records and the current size.
class MyCountChart : public QWidget
{
    Q_OBJECT
public:
    typedef QList<QMap<QString, QString>> Records;

    static constexpr int kDays = 7;
    // A day has no more seconds than this; other values are taken as the nearest of 0 and it.
    static constexpr int kDaySeconds = 86400;

    explicit MyCountChart(QWidget* parent = nullptr);

    // Records: "learnDate" (shown as it is) and "timeLength" (seconds as decimal text), oldest
    // first. None of these repaints by itself.
    void setData(const Records& records);
    void clearData();
    Records data() const { return m_records; }
    void setTimeLength(int index, const QString& seconds);
    void resetData();

    // The seconds of a record's "timeLength": its integer value (0 when it is none), kept to
    // 0 .. kDaySeconds.
    static int daySeconds(const QMap<QString, QString>& record);
    // "分" shown for t seconds: whole minutes rounded at 30 s, and 1 for 1 to 29 s.
    static QString minuteText(int seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QLabel*> m_dateLabels;
    QList<QLabel*> m_valueLabels;
    int m_maxScale = 0;
    Records m_records;
    int m_step = 0;
    int m_plotHeight = 0;
};
