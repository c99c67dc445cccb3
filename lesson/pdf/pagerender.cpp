#include "lesson/pdf/pagerender.h"

#include "lesson/pdf/mupdfdocument.h"
#include "lesson/pdf/mupdfpage.h"

PageRender::PageRender(QObject* parent)
    : QThread(parent)
{
    // The thread's end reaches the GUI thread queued: only then is the result handed out and the
    // next request accepted, so a request made by the repaint of a delivered image is never lost.
    connect(this, &QThread::finished, this, &PageRender::deliver, Qt::QueuedConnection);
}

PageRender::~PageRender()
{
    wait();
}

void PageRender::setDocument(std::shared_ptr<MuPDF::Document> document)
{
    m_document = std::move(document);
    ++m_generation;
}

void PageRender::requestPage(int page, double zoom, QThread::Priority priority)
{
    if (m_busy)
        return;
    m_page = page;
    m_zoom = zoom;
    m_job = Job{page, zoom, m_document, m_generation};
    m_rendered = false;
    m_busy = true;
    start(priority);
}

void PageRender::requestPage(int page, double zoom)
{
    requestPage(page, zoom, QThread::NormalPriority);
}

void PageRender::run()
{
    if (!m_job.document)
        return;
    QImage image;
    if (std::unique_ptr<MuPDF::Page> page = m_job.document->page(m_job.page)) {
        const float scale = float(m_job.zoom);
        image = page->render(scale, scale, 0.0f);
    }
    // Rendered pages are opaque: in the screen's own pixel layout the GUI thread copies them
    // instead of blending every pixel at each paint.
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_RGB32);
    m_image = image;
    m_rendered = true;
    // A document replaced during the render goes here, on this thread, now that nothing uses it.
    m_job.document.reset();
}

void PageRender::deliver()
{
    m_busy = false;
    m_job.document.reset();
    if (!m_rendered)
        return;
    m_rendered = false;
    const QImage image = std::move(m_image);
    m_image = QImage();
    if (m_job.generation != m_generation)
        return;
    emit pageReady(m_job.page, m_job.zoom, image);
}
