#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

// The thin bar at the foot of the plate column that shows how far a save-as download has come,
// with its percentage. The bar counts in per-mille of the 64-bit sizes, so files beyond 2 GiB show
// right; a download whose total is not known (0 or less) shows a busy bar.
class MyProgressBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRange = 1000;

    explicit MyProgressBar(QWidget* parent = nullptr);

    // Back to 0; the range stays.
    void reset();

    QProgressBar* bar() const { return m_progressBar; }

public slots:
    void on_pushButton_dowclose_clicked();
    void slotProgressChangeAll(qint64 bytesSent, qint64 bytesTotal);
    // Progress against the total of the last report.
    void slotProgressChange(qint64 bytesSent);

private:
    void buildForm();

    QWidget* m_widget = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_pushButtonDowclose = nullptr;
    qint64 m_total = 0;
};
