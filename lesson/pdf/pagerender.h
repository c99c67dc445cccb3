#pragma once

#include <QImage>
#include <QThread>

#include <memory>

namespace MuPDF {
class Document;
}

// Rasterises one page of the current document at a time, off the GUI thread. Each request made
// while idle starts the thread for that one page; a request made while a render is under way is
// dropped, neither queued nor remembered (the page view asks again when it next paints a page
// without an image). The result reaches the GUI thread as pageReady.
//
// The object lives on the GUI thread, where setDocument and requestPage are called. The render
// thread shares the document it renders, so a document replaced during a render stays alive
// until that render is done; an image rendered from a document that is no longer the current
// one is dropped, never handed out as a page of the new one. Destroying the object waits for a
// render under way.
class PageRender : public QThread
{
    Q_OBJECT
public:
    explicit PageRender(QObject* parent = nullptr);
    ~PageRender() override;

    // Whether a render is under way or its result has not been handed out yet.
    bool isBusy() const { return m_busy; }

public slots:
    // Later renders use this document.
    void setDocument(std::shared_ptr<MuPDF::Document> document);
    void requestPage(int page, double zoom, QThread::Priority priority);
    void requestPage(int page, double zoom);

signals:
    // The page index, the zoom exactly as requested, and the image (null when the page could not
    // be loaded or rendered).
    void pageReady(int page, double zoom, QImage image);

protected:
    void run() override;

private:
    void deliver();

    struct Job
    {
        int page = 0;
        double zoom = 1.0;
        std::shared_ptr<MuPDF::Document> document;
        quint64 generation = 0;
    };

    // The requested page and zoom, and the current document.
    int m_page = 0;
    double m_zoom = 1.0;
    std::shared_ptr<MuPDF::Document> m_document;
    // Counts setDocument calls: a render belongs to the document that was current at its start.
    quint64 m_generation = 0;

    // Set on the GUI thread before the render thread starts, read by it; its result is written
    // by the render thread and read on the GUI thread once the thread has finished.
    Job m_job;
    bool m_rendered = false;
    QImage m_image;
    bool m_busy = false;
};
