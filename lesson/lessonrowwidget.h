#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// What a lesson row of the side panel's list and of its chapter tree have in common: the body
// `widget_bottom` with two lines (title and badge; length and the course-ware buttons), the
// lesson's data, the badge (trial text or member lock) and the course-ware buttons. The owner
// sets the data; the row reports clicks by signals.
class LessonRowWidget : public QWidget
{
    Q_OBJECT
public:
    void setId(const QString& id);
    QString courseId() const { return m_id; }
    void setIndex(int index);
    int index() const { return m_index; }

    // Shows the title cut with an ellipsis to the row's width; the whole title is the label's
    // tool tip.
    void setTitle(const QString& title);
    void setFullTitle(const QString& title);
    QString fullTitle() const { return m_fullTitle; }

    // The trial badge "试看" or the member-lock picture, in the same badge label.
    void setTrialBadge(bool show);
    void setVipLock(bool show);
    // The badge shows the member lock within the row (whether or not the row is on screen yet).
    bool isMemberLocked() const;
    // The badge holds no text, that is after setVipLock(true), whether shown or not.
    bool hasNoTrialText() const;

    // Shows or hides the "查看课件" button with its label; the download button stays hidden.
    void setDocButtonsVisible(bool visible);
    bool hasDocButtons() const { return m_docButtonsShown; }

    void setCoursewarePath(const QString& path);
    QString coursewarePath() const { return m_coursewarePath; }
    void setCoursewareType(int type);
    int coursewareType() const { return m_coursewareType; }

    // A length in seconds (decimal text) as "hh:mm:ss"; text that is no number reads 0, and
    // only the last two digits of the hours are shown.
    static QString lengthText(const QString& seconds);

public slots:
    void on_pushButton_doc_clicked();
    void on_pushButton_downdoc_clicked();

signals:
    // The row's position in its owner's list of lessons.
    void sigItemClicked(int index);
    // The lesson id read as a number (0 when it is none).
    void sigDocumentClicked(int id);
    void sigDownDocumentClicked(int id);

protected:
    explicit LessonRowWidget(QWidget* parent);

    // Builds `widget_bottom` with the two lines into `parent`.
    QWidget* buildLines(QWidget* parent);
    // Stores the length text and shows it in `label_time`.
    void showLength(const QString& seconds);
    // The title and the length in the given label style.
    void setLineStyle(const QString& styleSheet);

    QLabel* m_labelTitle = nullptr;
    QLabel* m_labelTest = nullptr;
    QLabel* m_labelTime = nullptr;
    QPushButton* m_pushButtonDownDoc = nullptr;
    QLabel* m_labelDown = nullptr;
    QPushButton* m_pushButtonDoc = nullptr;
    QLabel* m_labelDoc = nullptr;

private:
    QString m_title;
    QString m_fullTitle;
    QString m_seconds;
    QString m_id;
    QString m_coursewarePath;
    int m_index = 0;
    bool m_docButtonsShown = false;
    int m_coursewareType = 0;
};
