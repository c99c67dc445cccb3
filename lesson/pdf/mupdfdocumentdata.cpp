#include "lesson/pdf/mupdfdocumentdata.h"

#include "lesson/pdf/mupdfpagedata.h"

namespace MuPDF {

DocumentData::~DocumentData()
{
    // A page still held by its owner keeps only empty pointers: rendering it gives nothing.
    const std::vector<PageData*> listed = pages;
    for (PageData* page : listed)
        page->release();
    if (!context)
        return;
    fz_drop_buffer(context, buffer);
    fz_drop_stream(context, stream);
    fz_drop_document(context, document);
    fz_drop_context(context);
}

}  // namespace MuPDF
