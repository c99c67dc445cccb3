/*
 * Shows one picture in a label inside a scroll area and reports the width the view needs for it.
 */
#include "lesson/imagelabelwidget.h"

#include "lesson/lessonresources.h"
#include "lesson/lessonstyles.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The scroll bar and the margin beside the picture.
const int kExtraWidth = 23;
}

ImageLabelWidget::ImageLabelWidget(QWidget* parent)
    : QWidget(parent)
{
    LessonResources::ensureLoaded();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    // Lets the label grow to fill the view, which is what gives its centre alignment room to work.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setStyleSheet(LessonStyles::darkScrollBars(12));
    m_imageLabel = new QLabel;
    m_imageLabel->setAutoFillBackground(true);
    // The picture keeps its own size and proportions, centred in the view; a larger one scrolls.
    m_imageLabel->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label, which was created without a parent.
    m_scrollArea->setWidget(m_imageLabel);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 1, 0);
    layout->addWidget(m_scrollArea);
}

int ImageLabelWidget::loadImage(const QString& path)
{
    m_path = path;
    // Only the stored path changes here; the label keeps its earlier picture.
    if (path.isEmpty())
        return kExtraWidth;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    const QPixmap pixmap = QPixmap::fromImage(image).scaled(image.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_imageLabel->setPixmap(pixmap);
    // An unreadable file gives a null image of width 0, hence 23; a picture 600 wide gives 623.
    return image.width() + kExtraWidth;
}
