#pragma once

#include <QImage>
#include <QWidget>

// Paints the last RGB32 picture it received, fitted to the widget with the aspect ratio kept
// and centred.
class videoplayerwidget : public QWidget
{
    Q_OBJECT
public:
    explicit videoplayerwidget(QWidget* parent = nullptr);

public slots:
    // isKeep: a picture smaller than the widget keeps its size (cover pictures).
    void slotGetOneFrame(QImage img, bool isKeep);
    void slotGetOneFrame(QImage img);
    void slotSetTranslateWidget();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_keepSize = false;
    QImage m_image;
};
