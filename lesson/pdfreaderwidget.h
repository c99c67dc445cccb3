#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;
class SequentialPageWidget;

// The PDF reader of the course-ware viewer: the page column in a scroll area with dark scroll
// bars. Dragging with the mouse anywhere over the pages moves the content up and down with the
// pointer.
class PdfReaderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PdfReaderWidget(QWidget* parent = nullptr);

    // Stores the path and, when it is not empty, opens it in the column; returns the first page's
    // width in pixels at zoom 1, or 0.
    int load(const QString& path);
    QString path() const { return m_path; }

    SequentialPageWidget* pageWidget() const { return m_pageWidget; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

public slots:
    void updateInfo(int pageIndex, int totalPages, double zoom);

protected slots:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QScrollArea* m_scrollArea = nullptr;
    SequentialPageWidget* m_pageWidget = nullptr;
    bool m_dragging = false;
    int m_lastDragY = 0;
    QString m_path;
};
