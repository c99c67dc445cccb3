/*
 * Frees a page's MuPDF objects while the document's context still exists, unlists the page and
 * clears its pointers, so a second release does nothing.
 */
#include "lesson/pdf/mupdfpagedata.h"

#include "lesson/pdf/mupdfdocumentdata.h"

#include <algorithm>

namespace MuPDF {

void PageData::release()
{
    if (list)
        fz_drop_display_list(context, list);
    if (page)
        fz_drop_page(context, page);
    list = nullptr;
    page = nullptr;
    if (owner) {
        auto& listed = owner->pages;
        listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
        owner = nullptr;
    }
    context = nullptr;
    document = nullptr;
}

}  // namespace MuPDF
