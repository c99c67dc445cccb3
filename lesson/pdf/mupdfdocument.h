#pragma once

#include <QSizeF>
#include <QString>

#include <memory>

namespace MuPDF {

class Page;
struct DocumentData;

// One open PDF document. The whole file is read into memory when it opens, so the file on disk
// may go away while the document is open. MuPDF's errors never leave this class: a failure
// gives a null document, a null page, a page count of -1 or an empty size.
//
// A document and its pages may be used by one thread at a time. Pages are released by deleting
// them; a page must not outlive its document (the document releases what its pages hold when it
// goes, and such a page then renders nothing).
class Document
{
public:
    // Opens the file as a PDF document whatever its name; null when it cannot be read, is not a
    // PDF or is damaged beyond what MuPDF repairs.
    static std::unique_ptr<Document> open(const QString& path);

    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The number of pages; -1 when MuPDF reports an error.
    int pageCount() const;

    // Loads the page (0-based) and records its contents for rendering; null when it cannot be
    // loaded, an index out of range included.
    std::unique_ptr<Page> page(int index);

    // The size of the page's bounds in points, measured without recording its contents; an
    // empty size when the page cannot be loaded.
    QSizeF pageSize(int index);

    // Pages currently loaded from this document (released pages are no longer counted).
    int loadedPageCount() const;

private:
    explicit Document(std::unique_ptr<DocumentData> data);

    std::unique_ptr<DocumentData> m_data;
};

}  // namespace MuPDF
