#pragma once

#include "shell/framekit/basewindow.h"

#include <QStringList>

class QLabel;
class QPushButton;

// The "清除缓存" dialog of the main window's title bar: how much disk space the four temporary
// folders take (audio, video, pictures, documents), picked in any order and deleted in that order
// on "确认清除". The offline cache of lessons is none of them and is never touched. The sizes are
// read afresh whenever the dialog is shown. It emits BaseWindow::sigHide() when it hides.
class ClearCacheWidget : public BaseWindow
{
    Q_OBJECT
public:
    // The four folders, as the selection list names them.
    enum Category : int { Audio = 1, Video = 2, Pictures = 3, Documents = 4 };

    explicit ClearCacheWidget(QWidget* parent = nullptr);

    // A byte count as the dialog shows it: the largest unit (B, KB, MB, GB, TB, PB) that keeps
    // the number at least 1, and the first two decimals of the fraction, cut, when there is one.
    static QString formatSize(quint64 bytes);

    // What the dialog shows and holds, for the tests.
    QPushButton* categoryButton(Category category) const;
    QPushButton* confirmButton() const { return m_pushButton5; }
    QString sizeText(Category category) const;
    QStringList selection() const { return m_selection; }

public slots:
    // Centres the dialog over its parent and shows it.
    void slotClearCacheShow();
    // Resets the selection and hides the dialog.
    void slotPushButtonCloseClicked();
    // A category button toggles its category; the confirm button deletes the picked folders.
    void slotButtonClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    void initTitleBar();
    void resetSelection();
    void addLabels(QPushButton* button, const QString& caption, QLabel** sizeLabel);
    void toggle(Category category);
    void confirm();
    void showSize(Category category);
    QLabel* sizeLabel(Category category) const;

    // The form "ClearCacheWidget".
    QLabel* m_label = nullptr;
    QPushButton* m_pushButton = nullptr;
    QPushButton* m_pushButton2 = nullptr;
    QPushButton* m_pushButton3 = nullptr;
    QPushButton* m_pushButton4 = nullptr;
    QPushButton* m_pushButton5 = nullptr;

    bool m_audio = false;
    bool m_video = false;
    bool m_pictures = false;
    bool m_documents = false;
    QStringList m_selection;
    QLabel* m_audioSize = nullptr;
    QLabel* m_videoSize = nullptr;
    QLabel* m_picturesSize = nullptr;
    QLabel* m_documentsSize = nullptr;
};
