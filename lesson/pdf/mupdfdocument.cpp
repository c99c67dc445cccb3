#include "lesson/pdf/mupdfdocument.h"

#include "lesson/pdf/mupdfdocumentdata.h"
#include "lesson/pdf/mupdfpage.h"
#include "lesson/pdf/mupdfpagedata.h"

#include <QByteArray>

// Every MuPDF call that can raise runs inside an exception frame (fz_try). The frames are
// setjmp/longjmp based: nothing with a C++ destructor is created inside them, and every local
// written inside a frame and read after it is marked with fz_var.

namespace MuPDF {

namespace {

// MuPDF would print its errors and warnings on the console; a failure here is an ordinary
// result (a damaged course-ware file), reported through the return values only.
void quiet(void*, const char*)
{
}

}  // namespace

Document::Document(std::unique_ptr<DocumentData> data)
    : m_data(std::move(data))
{
}

Document::~Document() = default;

std::unique_ptr<Document> Document::open(const QString& path)
{
    auto data = std::make_unique<DocumentData>();
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return nullptr;
    data->context = ctx;
    fz_set_error_callback(ctx, &quiet, nullptr);
    fz_set_warning_callback(ctx, &quiet, nullptr);

    const QByteArray fileName = path.toUtf8();
    fz_buffer* buffer = nullptr;
    fz_stream* stream = nullptr;
    fz_document* document = nullptr;
    fz_var(buffer);
    fz_var(stream);
    fz_var(document);
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
        buffer = fz_read_file(ctx, fileName.constData());
        stream = fz_open_buffer(ctx, buffer);
        // The type is fixed: the file is read as a PDF whatever its name says.
        document = fz_open_document_with_stream(ctx, ".pdf", stream);
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, buffer);
        fz_drop_stream(ctx, stream);
        fz_drop_document(ctx, document);
        buffer = nullptr;
        stream = nullptr;
        document = nullptr;
    }
    data->buffer = buffer;
    data->stream = stream;
    data->document = document;
    if (!document)
        return nullptr;
    return std::unique_ptr<Document>(new Document(std::move(data)));
}

int Document::pageCount() const
{
    fz_context* ctx = m_data->context;
    int count = -1;
    fz_var(count);
    fz_try(ctx)
    {
        count = fz_count_pages(ctx, m_data->document);
    }
    fz_catch(ctx)
    {
        count = -1;
    }
    return count;
}

std::unique_ptr<Page> Document::page(int index)
{
    fz_context* ctx = m_data->context;
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;
    fz_device* device = nullptr;
    fz_var(page);
    fz_var(list);
    fz_var(device);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, m_data->document, index);
        list = fz_new_display_list(ctx, fz_empty_rect);
        device = fz_new_list_device(ctx, list);
        // The page's own contents only: annotations and form fields are not recorded.
        fz_run_page_contents(ctx, page, device, fz_identity, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx)
    {
        fz_drop_display_list(ctx, list);
        fz_drop_page(ctx, page);
        list = nullptr;
        page = nullptr;
    }
    if (!page)
        return nullptr;

    auto data = std::make_unique<PageData>();
    data->owner = m_data.get();
    data->context = ctx;
    data->document = m_data->document;
    data->page = page;
    data->list = list;
    m_data->pages.push_back(data.get());
    return std::unique_ptr<Page>(new Page(std::move(data)));
}

QSizeF Document::pageSize(int index)
{
    fz_context* ctx = m_data->context;
    fz_page* page = nullptr;
    fz_rect bounds = fz_empty_rect;
    bool measured = false;
    fz_var(page);
    fz_var(bounds);
    fz_var(measured);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, m_data->document, index);
        bounds = fz_bound_page(ctx, page);
        measured = true;
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx)
    {
        measured = false;
    }
    if (!measured)
        return QSizeF();
    return QSizeF(bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
}

int Document::loadedPageCount() const
{
    return int(m_data->pages.size());
}

}  // namespace MuPDF
