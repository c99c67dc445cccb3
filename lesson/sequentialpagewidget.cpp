/*
 * Shows the pages of a document in one vertical column and has them rendered in the background.
 * setDocument measures the pages and layoutPages sizes the widget to hold them. Painting draws
 * cached images, or a busy picture while it requests the missing page; pageLoaded then stores the
 * image and triggers the next paint. Page sizes are kept in pixels at zoom 1, so each use
 * multiplies them by m_zoom.
 */
#include "lesson/sequentialpagewidget.h"

#include "lesson/lessonresources.h"
#include "lesson/pdf/mupdfdocument.h"
#include "lesson/pdf/pagerender.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace {
// The single-precision 0.1 the zoom steps by.
const double kZoomStep = double(0.1f);
}

SequentialPageWidget::SequentialPageWidget(QWidget* parent)
    : QWidget(parent)
{
    LessonResources::ensureLoaded();
    qRegisterMetaType<QImage>();
    m_render = new PageRender;
    // Page sizes come in points of 1/72 inch: at 96 dots per inch the factor is 1.333, and a page
    // 595 points wide takes 793 pixels.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_dpiFactor = screen->logicalDotsPerInch() / 72.0;
    m_busyPicture = QPixmap(QStringLiteral(":images/busy.png"));
    // Queued, so the slot runs in the widget's own thread and the page cache needs no lock.
    connect(m_render, &PageRender::pageReady, this, &SequentialPageWidget::pageLoaded, Qt::QueuedConnection);
    // A render dropped as belonging to a replaced document brings no image; the repaint after it
    // asks again for what the current document still lacks.
    connect(m_render, &QThread::finished, this, QOverload<>::of(&QWidget::update), Qt::QueuedConnection);
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
}

SequentialPageWidget::~SequentialPageWidget()
{
    // Waits for a render under way.
    delete m_render;
}

int SequentialPageWidget::setDocument(const QString& path)
{
    std::shared_ptr<MuPDF::Document> document(MuPDF::Document::open(path));
    if (!document)
        return 0;
    // The previous document goes now, or once the render thread is done with it.
    m_document = document;
    m_render->setDocument(document);
    m_pageCount = qMax(0, document->pageCount());
    m_pageSizes.clear();
    m_pageSizes.reserve(m_pageCount);
    for (int i = 0; i < m_pageCount; ++i) {
        // Measured without recording the page's contents. A page that cannot be loaded takes no
        // room in the column.
        const QSizeF points = document->pageSize(i);
        // A page that cannot be loaded still gets an entry, because page numbers index this list
        // directly.
        m_pageSizes.append(points.isValid() ? points * m_dpiFactor : QSizeF(0, 0));
    }
    const int width = m_pageSizes.isEmpty() ? 0 : int(m_pageSizes.first().width());
    layoutPages();
    return width;
}

void SequentialPageWidget::layoutPages()
{
    double widest = 0.0;
    double height = m_spacing;
    for (const QSizeF& size : qAsConst(m_pageSizes)) {
        widest = qMax(widest, size.width() * m_zoom);
        height += size.height() * m_zoom + m_spacing;
    }
    // Adding 0.49 makes qRound go up for nearly any fraction: 900.2 becomes 901, while 900.0 stays
    // 900.
    setMinimumSize(qRound(widest + 0.49), qRound(height + 0.49));
    // The cache is keyed by page number alone, so images made for the former zoom have to go.
    m_pageCache.clear();
    m_cachedPageOrder.clear();
    update();
}

void SequentialPageWidget::paintEvent(QPaintEvent* event)
{
    if (m_pageCount == 0)
        return;
    const QRect exposed = event->rect();
    const double zoom = m_zoom;
    const int columnWidth = width();

    // Pages above the exposed area are skipped with the same placement the drawing below uses,
    // so a partial repaint puts every page where a full one does.
    int page = 0;
    int y = m_spacing;
    for (; page < m_pageCount; ++page) {
        const double h = m_pageSizes.at(page).height() * zoom;
        if (y + h >= exposed.top())
            break;
        // The fraction is dropped at each page. With a spacing of 10 and pages 100.6 high, y runs
        // 10, 120, 230, where an exact sum would reach 231.2.
        y = int(y + h + m_spacing);
    }

    QPainter painter(this);
    for (; page < m_pageCount && y <= exposed.bottom(); ++page) {
        const double w = m_pageSizes.at(page).width() * zoom;
        const double h = m_pageSizes.at(page).height() * zoom;
        const auto cached = m_pageCache.constFind(page);
        if (cached == m_pageCache.constEnd()) {
            const QRect area(int((columnWidth - w) * 0.5), y, int(w), int(h));
            painter.fillRect(area, Qt::white);
            QRect picture(QPoint(0, 0), m_busyPicture.size());
            picture.moveCenter(area.center());
            painter.drawPixmap(picture.topLeft(), m_busyPicture);
            m_render->requestPage(page, m_dpiFactor * zoom);
        } else {
            const QImage& image = cached.value();
            const int left = (columnWidth - image.width()) / 2;
            painter.fillRect(QRect(left, y, int(w), int(h)), Qt::white);
            painter.drawImage(left, y, image);
            // Runs once for each cached page drawn, and directly connected slots run while the
            // painter is still active.
            findCurrentPage();
            emit updatePdfInfo(m_currentPage, m_pageCount, zoom);
        }
        y = int(y + h + m_spacing);
    }
}

void SequentialPageWidget::pageLoaded(int page, double zoom, QImage image)
{
    // Images leave in order of arrival, not of last use. The test comes before the insert, so a
    // limit of 5 starts removing once 6 are listed.
    Q_UNUSED(zoom)
    if (m_cachedPageOrder.size() > m_pageCacheLimit)
        m_pageCache.remove(m_cachedPageOrder.takeFirst());
    m_pageCache.insert(page, image);
    m_cachedPageOrder.append(page);
    update();
}

int SequentialPageWidget::findCurrentPage()
{
    if (m_pageCount == 0)
        return m_currentPage;
    const QRect visible = visibleRegion().boundingRect();
    const int top = visible.top();
    const int bottom = visible.top() + visible.height();
    const int middle = (top + bottom) / 2;
    // Each page spans its height plus one spacing. With spans of 110, a view of 40 to 140 has its
    // middle at 90: page 1 starts below that at 110, so page 0 is current. A view of 60 to 160 has
    // its middle at 110 and picks page 1. An empty visible region has top 0 and gives page 0.
    int y = 0;
    for (int page = 0; page < m_pageCount; ++page) {
        const int h = qRound(m_pageSizes.at(page).height() * m_zoom);
        const int end = y + h + m_spacing;
        if (y == top || (y < top && end >= bottom) || (y > top && end <= bottom)) {
            m_currentPage = page;
            break;
        }
        if (y > middle && end > bottom) {
            m_currentPage = page - 1;
            break;
        }
        if (y <= middle && end > bottom) {
            m_currentPage = page;
            break;
        }
        y = end;
    }
    return m_currentPage;
}

void SequentialPageWidget::zoomIn()
{
    if (m_zoom < 10.0) {
        m_zoom += kZoomStep;
        layoutPages();
    }
}

void SequentialPageWidget::zoomOut()
{
    // Testing before subtracting keeps the zoom above zero: from 1.0, nine steps end just under
    // 0.1 and the tenth is refused.
    if (m_zoom > kZoomStep) {
        m_zoom -= kZoomStep;
        layoutPages();
    }
}

void SequentialPageWidget::nextPage()
{
    // Only the number changes, without scrolling or repainting; the next paint that draws a cached
    // page works it out anew from the visible area.
    if (m_currentPage < m_pageCount - 1)
        ++m_currentPage;
}

void SequentialPageWidget::previousPage()
{
    if (m_currentPage > 0)
        --m_currentPage;
}

void SequentialPageWidget::goToPage(int page)
{
    if (page >= 0 && page < m_pageCount)
        m_currentPage = page;
}
