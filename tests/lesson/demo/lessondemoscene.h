#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

class DocumentWidget;
class LoadWidget;
class PlayAnthologyWidget;
class QLabel;
class QWidget;
class SlidingWindow;

// The demo's one window: a lesson window's splitter (a video picture with the loading overlay on
// the left, the side panel with its list and its course-ware page on the right), a second panel
// with the chapter tree, and four course-ware viewers (picture, text, HTML, load-failed page).
// The stages move everything through the states a pupil sees.
class LessonDemoScene : public QObject
{
    Q_OBJECT
public:
    LessonDemoScene();
    ~LessonDemoScene() override;

    bool isValid() const { return m_valid; }
    QWidget* window() const { return m_window; }
    SlidingWindow* slidingWindow() const { return m_sliding; }
    PlayAnthologyWidget* listPanel() const { return m_listPanel; }
    PlayAnthologyWidget* treePanel() const { return m_treePanel; }
    DocumentWidget* pdfViewer() const { return m_pdfViewer; }
    DocumentWidget* imageViewer() const { return m_imageViewer; }
    DocumentWidget* textViewer() const { return m_textViewer; }
    DocumentWidget* htmlViewer() const { return m_htmlViewer; }
    DocumentWidget* failedViewer() const { return m_failedViewer; }
    LoadWidget* overlay() const { return m_overlay; }
    QLabel* video() const { return m_video; }
    QString handoutPath() const;

    // Everything waits: both panels, the viewers, the overlay over the video.
    void stageWaiting();
    // The list and the tree are filled, the viewers show a picture, a text, an HTML page and the
    // load-failed page; the overlay is gone.
    void stageLists();
    // The list panel turns to its course-ware page and opens the 30-page handout.
    void openHandout();
    // Scrolls the handout so that the given page (from 0) is at the top, or `below` pixels
    // further down.
    void scrollHandoutTo(int page, int below = 0);
    // Drags the pages up by `pixels` with the mouse.
    void dragHandout(int pixels);
    // Presses the load-failed page's reload button; the demo then loads the answer sheet.
    void reloadFailedViewer();
    // The list's toggle, as the player's list button sends it.
    void toggleList();
    void showOverlay();

    // The window as it is drawn now.
    QImage capture() const;

private:
    QWidget* cell(const QString& caption, DocumentWidget* viewer, const QRect& geometry);

    QTemporaryDir m_files;
    bool m_valid = false;
    QWidget* m_window = nullptr;
    SlidingWindow* m_sliding = nullptr;
    QLabel* m_video = nullptr;
    LoadWidget* m_overlay = nullptr;
    PlayAnthologyWidget* m_listPanel = nullptr;
    PlayAnthologyWidget* m_treePanel = nullptr;
    DocumentWidget* m_pdfViewer = nullptr;
    DocumentWidget* m_imageViewer = nullptr;
    DocumentWidget* m_textViewer = nullptr;
    DocumentWidget* m_htmlViewer = nullptr;
    DocumentWidget* m_failedViewer = nullptr;
};
