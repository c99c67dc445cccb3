#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

// The image view of the course-ware viewer: one picture file in a scroll area with dark scroll
// bars.
class ImageLabelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageLabelWidget(QWidget* parent = nullptr);

    // Stores the path and, when it is not empty, shows the picture (its format read from the
    // file's contents); returns the picture's width plus 23, or 23 when there is no picture.
    int loadImage(const QString& path);
    QString path() const { return m_path; }

private:
    QScrollArea* m_scrollArea = nullptr;
    QLabel* m_imageLabel = nullptr;
    QString m_path;
};
