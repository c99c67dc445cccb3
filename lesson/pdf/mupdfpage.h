#pragma once

#include <QImage>
#include <QSizeF>

#include <memory>

namespace MuPDF {

class Document;
struct PageData;

// One loaded page of a MuPDF::Document with its contents recorded once, so that rendering it at
// several scales replays the record instead of interpreting the page again. Deleting the page
// releases what MuPDF holds for it.
class Page
{
public:
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Width and height of the page's bounds in points (1/72 inch); empty on failure.
    QSizeF size() const;

    // The page rasterised at the given scales (1.0: one pixel a point) and turned clockwise by
    // `rotation` degrees, opaque with white where the page draws nothing, in RGBA8888; a null
    // image when rendering fails.
    QImage render(float scaleX, float scaleY, float rotation) const;

private:
    friend class Document;
    explicit Page(std::unique_ptr<PageData> data);

    std::unique_ptr<PageData> m_data;
};

}  // namespace MuPDF
