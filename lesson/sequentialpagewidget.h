#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QVector>
#include <QWidget>

#include <memory>

class PageRender;
namespace MuPDF {
class Document;
}

// A PDF document as one long column of pages, top to bottom, 8 pixels apart, each centred in the
// column's width. It measures every page once when the document opens, paints the pages whose
// images it holds and a busy picture on the others, and asks the render thread for those. At
// most 10 page images are held; the oldest stored goes first.
class SequentialPageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SequentialPageWidget(QWidget* parent = nullptr);
    ~SequentialPageWidget() override;

    // Opens the file and lays its pages out; returns the first page's width in pixels at zoom 1,
    // or 0. A file that does not open leaves the previous document on show.
    int setDocument(const QString& path);
    // Recomputes the minimum size from the page sizes and the zoom, drops the page images and
    // repaints.
    void layoutPages();

    double zoom() const { return m_zoom; }
    int pageCount() const { return m_pageCount; }
    // Page sizes in screen pixels at zoom 1.
    QVector<QSizeF> pageSizes() const { return m_pageSizes; }

public slots:
    void pageLoaded(int page, double zoom, QImage image);
    void zoomIn();
    void zoomOut();
    void nextPage();
    void previousPage();
    void goToPage(int page);

signals:
    void updatePdfInfo(int pageIndex, int totalPages, double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int findCurrentPage();

    QHash<int, QImage> m_pageCache;
    QVector<int> m_cachedPageOrder;
    int m_pageCacheLimit = 9;
    QVector<QSizeF> m_pageSizes;
    PageRender* m_render = nullptr;
    int m_spacing = 8;
    int m_currentPage = 0;
    int m_pageCount = 0;
    double m_zoom = 0.8;
    double m_dpiFactor = 1.0;
    QPixmap m_busyPicture;
    // Shared with the render thread, which keeps a replaced document until its render is done.
    std::shared_ptr<MuPDF::Document> m_document;
};
