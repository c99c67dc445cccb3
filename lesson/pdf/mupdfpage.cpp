/*
 * Measures a loaded page and turns its recorded contents into an image that owns its pixels.
 * Rendering sizes a pixmap from the transformed page bounds, clears it to white, replays the
 * record into it and copies the result out. Both methods need the document's context, so once the
 * document is gone they return empty results.
 */
#include "lesson/pdf/mupdfpage.h"

#include "lesson/pdf/mupdfpagedata.h"

#include <cstdlib>
#include <cstring>

// The exception frames follow the rules written at the top of mupdfdocument.cpp.

namespace MuPDF {

Page::Page(std::unique_ptr<PageData> data)
    : m_data(std::move(data))
{
}

Page::~Page()
{
    // Does nothing more if the document went first and already released the page.
    m_data->release();
}

QSizeF Page::size() const
{
    fz_context* ctx = m_data->context;
    if (!m_data->page)
        return QSizeF();
    fz_rect bounds = fz_empty_rect;
    bool measured = false;
    fz_var(bounds);
    fz_var(measured);
    fz_try(ctx)
    {
        bounds = fz_bound_page(ctx, m_data->page);
        measured = true;
    }
    fz_catch(ctx)
    {
        measured = false;
    }
    if (!measured)
        return QSizeF();
    return QSizeF(bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
}

QImage Page::render(float scaleX, float scaleY, float rotation) const
{
    fz_context* ctx = m_data->context;
    if (!m_data->page || !m_data->list)
        return QImage();

    // The rotation applies first and the scales then act on the turned page, which matters when
    // they differ.
    const fz_matrix transform = fz_pre_rotate(fz_scale(scaleX, scaleY), rotation);
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    fz_var(pixmap);
    fz_var(device);
    fz_try(ctx)
    {
        const fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, m_data->page), transform);
        // Rounds outwards: bounds from 0 to 595.28 give a width of 596 pixels.
        const fz_irect box = fz_round_rect(bounds);
        const fz_rect area = fz_rect_from_irect(box);
        // The final 1 asks for alpha, giving the four bytes a pixel that the copy and
        // Format_RGBA8888 count on.
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
        // Every byte 255: opaque white wherever the page draws nothing.
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_run_display_list(ctx, m_data->list, device, transform, area, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        pixmap = nullptr;
    }
    if (!pixmap)
        return QImage();

    // The pixels move into a buffer the image owns, so MuPDF's pixmap goes before the image
    // leaves the wrapper.
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    const size_t stride = size_t(fz_pixmap_stride(ctx, pixmap));
    const size_t rowBytes = size_t(width) * 4;
    // For height 0 one byte is asked for, since malloc(0) may return null and look like a failure.
    auto* pixels = static_cast<uchar*>(std::malloc(rowBytes * size_t(height) + (height == 0 ? 1 : 0)));
    if (!pixels) {
        fz_drop_pixmap(ctx, pixmap);
        return QImage();
    }
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    if (stride == rowBytes) {
        std::memcpy(pixels, samples, rowBytes * size_t(height));
    } else {
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels + rowBytes * size_t(y), samples + stride * size_t(y), rowBytes);
    }
    fz_drop_pixmap(ctx, pixmap);
    // free() runs on the buffer when the last image sharing it goes.
    return QImage(pixels, width, height, int(rowBytes), QImage::Format_RGBA8888, &std::free, pixels);
}

}  // namespace MuPDF
