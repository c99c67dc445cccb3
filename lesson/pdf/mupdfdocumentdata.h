#pragma once

// MuPDF's state behind a MuPDF::Document; only the wrapper's own sources include this header.

#include <mupdf/fitz.h>

#include <vector>

namespace MuPDF {

struct PageData;

struct DocumentData
{
    DocumentData() = default;
    DocumentData(const DocumentData&) = delete;
    DocumentData& operator=(const DocumentData&) = delete;
    // Releases every listed page's record and page, then the buffer, the stream, the document
    // and the context, in this order.
    ~DocumentData();

    fz_context* context = nullptr;
    fz_document* document = nullptr;
    fz_stream* stream = nullptr;
    fz_buffer* buffer = nullptr;
    // The pages loaded from this document and not yet released, in the order they were made.
    std::vector<PageData*> pages;
};

}  // namespace MuPDF
