#pragma once

// MuPDF's state behind a MuPDF::Page; only the wrapper's own sources include this header.

#include <mupdf/fitz.h>

namespace MuPDF {

struct DocumentData;

struct PageData
{
    PageData() = default;
    PageData(const PageData&) = delete;
    PageData& operator=(const PageData&) = delete;

    // Drops the recorded contents and the page and takes the page off its document's list.
    // Safe to call more than once.
    void release();

    DocumentData* owner = nullptr;
    fz_context* context = nullptr;
    fz_document* document = nullptr;
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;
};

}  // namespace MuPDF
