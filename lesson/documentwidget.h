#pragma once

#include <QString>
#include <QWidget>

class ImageLabelWidget;
class LoadFailedWidget;
class PdfReaderWidget;
class QLabel;
class QMovie;
class QTextEdit;

// The course-ware viewer of the lesson window: a lesson's course-ware as plain text, HTML text,
// a picture file or a PDF file, and in between a waiting animation or the load-failed page with
// its reload button. Exactly one of these is visible at a time. The viewer keeps at most one
// downloaded course-ware file: when it shows another source, it deletes the PDF or picture file
// it showed before.
class DocumentWidget : public QWidget
{
    Q_OBJECT
public:
    // What was opened last; waiting and the load-failed page do not change it.
    enum Mode { Nothing = 0, Pdf = 1, Image = 2, Html = 3, PlainText = 4 };

    explicit DocumentWidget(QWidget* parent = nullptr);

    void openText(const QString& text);
    void openHtml(const QString& html);
    // Returns the picture's width plus 23 (23 when the file is not a picture).
    int openImage(const QString& path);
    // Returns the first page's width in pixels at zoom 1, or 0 when the file does not open (the
    // PDF reader then goes on showing what it showed before).
    int openPdf(const QString& path);
    void startWaiting();
    void loadFailed();
    // The source of what is shown: the file path of a PDF or picture, the text of HTML (as HTML)
    // or plain text; empty before anything was opened.
    QString path() const;
    int mode() const { return m_mode; }

public slots:
    void slotReloadClicked();

signals:
    void signalReloadClicked();

private:
    void setupWidgets();
    // Deletes the PDF or picture file on show, unless the next source is that same file.
    void releaseShownFile(const QString& nextPath);
    // Shows only the given child (null: only the waiting animation).
    void showOnly(QWidget* child);

    PdfReaderWidget* m_pdfReader = nullptr;
    QTextEdit* m_textEdit = nullptr;
    ImageLabelWidget* m_imageView = nullptr;
    QLabel* m_waitingLabel = nullptr;
    QMovie* m_waitingMovie = nullptr;
    LoadFailedWidget* m_loadFailed = nullptr;
    int m_mode = Nothing;
};
