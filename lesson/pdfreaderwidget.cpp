/*
 * Shows a PDF as a column of pages in a scroll area and lets the mouse drag it up and down. load
 * passes the path to the page widget, which opens the file, while press, move and release share
 * m_dragging and m_lastDragY to turn pointer movement into scroll bar steps.
 */
#include "lesson/pdfreaderwidget.h"

#include "lesson/lessonresources.h"
#include "lesson/lessonstyles.h"
#include "lesson/sequentialpagewidget.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

PdfReaderWidget::PdfReaderWidget(QWidget* parent)
    : QWidget(parent)
{
    LessonResources::ensureLoaded();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setStyleSheet(LessonStyles::darkScrollBars(10));
    m_pageWidget = new SequentialPageWidget;
    m_scrollArea->setWidget(m_pageWidget);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255);"));

    connect(m_pageWidget, &SequentialPageWidget::updatePdfInfo, this, &PdfReaderWidget::updateInfo);
}

int PdfReaderWidget::load(const QString& path)
{
    // Stored before the check, so path() is empty after load was called with an empty path; the
    // column then keeps the document it had.
    m_path = path;
    if (path.isEmpty())
        return 0;
    return m_pageWidget->setDocument(path);
}

void PdfReaderWidget::updateInfo(int pageIndex, int totalPages, double zoom)
{
    Q_UNUSED(pageIndex)
    Q_UNUSED(totalPages)
    Q_UNUSED(zoom)
}

void PdfReaderWidget::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    m_lastDragY = event->pos().y();
}

void PdfReaderWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const int y = event->pos().y();
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // The content follows the pointer: dragging from y 200 up to 180 adds 20 to the bar's value,
    // and setValue clamps at both ends.
    bar->setValue(bar->value() + m_lastDragY - y);
    m_lastDragY = y;
}

void PdfReaderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    m_dragging = false;
}
