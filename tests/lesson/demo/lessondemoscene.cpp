/*
 * Builds a window of course-ware widgets at fixed places and moves it from one demo stage to the
 * next. The constructor writes the handout and the figure into a temporary directory and keeps the
 * outcome in m_valid, which is to be checked before any stage runs. The stages share the widgets
 * and build on each other: stageWaiting shows the window, stageLists fills it, and openHandout
 * loads the document that the scroll and drag steps then move.
 */
#include "tests/lesson/demo/lessondemoscene.h"

#include "tests/lesson/demo/lessondemocontent.h"

#include "lesson/documentwidget.h"
#include "lesson/loadwidget.h"
#include "lesson/pdfreaderwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/sequentialpagewidget.h"
#include "lesson/slidingwindow.h"

#include "shell/framekit/loadfailedwidget.h"

#include "tests/support/widgets/mousedriver.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A still of a lesson video: a teacher's board with the lesson's topic.
QPixmap videoStill(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, size.height());
    wall.setColorAt(0.0, QColor(58, 74, 92));
    wall.setColorAt(1.0, QColor(28, 34, 42));
    p.fillRect(pixmap.rect(), wall);
    const QRectF board(size.width() * 0.1, size.height() * 0.14, size.width() * 0.8, size.height() * 0.56);
    p.setPen(QPen(QColor(150, 112, 70), 8));
    p.setBrush(QColor(34, 78, 58));
    p.drawRect(board);
    p.setPen(QColor(236, 240, 230));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // A fourteenth of the height, with a floor of 14 pixels: a still 480 high gets 34-pixel text.
    font.setPixelSize(qMax(14, size.height() / 14));
    p.setFont(font);
    p.drawText(board.adjusted(24, 20, -24, -20), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("有理数的加法\n\n(−3) + (+5) = +2\n(−4) + (−6) = −10"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRect(QRectF(0, size.height() - 36, size.width(), 36));
    p.setBrush(QColor(45, 183, 255));
    p.drawRect(QRectF(0, size.height() - 36, size.width() * 0.37, 3));
    return pixmap;
}

}  // namespace

LessonDemoScene::LessonDemoScene()
{
    // The checks stop at the first failure, so nothing is written without a directory. The widgets
    // below are built either way.
    m_valid = m_files.isValid() && LessonDemoContent::writeHandout(handoutPath()) &&
              LessonDemoContent::writeFigure(m_files.filePath(QStringLiteral("figure.png")), 260);

    m_window = new QWidget;
    m_window->setObjectName(QStringLiteral("lessonDemo"));
    m_window->setWindowTitle(QStringLiteral("Course-ware viewer and lesson side panel"));
    m_window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_window->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps this colour on the window itself; without it the child
    // widgets would take it too.
    m_window->setStyleSheet(QStringLiteral("QWidget#lessonDemo{background-color:rgb(24, 27, 31);}"));
    m_window->setGeometry(0, 0, 1280, 1024);

    // The lesson window's splitter, as the lesson window builds it.
    m_sliding = new SlidingWindow(m_window);
    m_sliding->setGeometry(10, 10, 870, 560);
    m_sliding->setListWidth(400, 400);
    m_video = new QLabel;
    m_video->setScaledContents(true);
    m_video->setPixmap(videoStill(QSize(640, 480)));
    m_listPanel = new PlayAnthologyWidget;
    m_sliding->addListWidget(m_listPanel);
    m_sliding->addMainWidget(m_video);
    m_pdfViewer = new DocumentWidget;
    m_listPanel->addDocumentWidget(m_pdfViewer);
    m_overlay = new LoadWidget(m_video);
    m_overlay->hide();

    m_treePanel = new PlayAnthologyWidget(m_window);
    m_treePanel->setGeometry(890, 10, 380, 560);

    m_imageViewer = new DocumentWidget;
    m_textViewer = new DocumentWidget;
    m_htmlViewer = new DocumentWidget;
    m_failedViewer = new DocumentWidget;
    cell(QStringLiteral("图片课件"), m_imageViewer, QRect(10, 580, 300, 434));
    cell(QStringLiteral("文本课件"), m_textViewer, QRect(320, 580, 300, 434));
    cell(QStringLiteral("网页课件"), m_htmlViewer, QRect(630, 580, 300, 434));
    cell(QStringLiteral("加载失败"), m_failedViewer, QRect(940, 580, 330, 434));
    // The lesson window asks for the course-ware again; here the answer sheet comes back.
    connect(m_failedViewer, &DocumentWidget::signalReloadClicked, this, [this] {
        // The demo takes its pictures about 100 ms and 1000 ms after the click, so this delay has
        // to stay between them for the first to show the reload still pending. With `this` as
        // context, the timer does nothing once the scene is gone.
        QTimer::singleShot(600, this, [this] { m_failedViewer->openHtml(LessonDemoContent::html()); });
    });
}

LessonDemoScene::~LessonDemoScene()
{
    // The scene is no widget and cannot be the window's parent, so it deletes the window itself.
    // This happens before m_files is destroyed and removes its directory.
    delete m_window;
}

QString LessonDemoScene::handoutPath() const
{
    return m_files.filePath(QStringLiteral("handout.pdf"));
}

QWidget* LessonDemoScene::cell(const QString& caption, DocumentWidget* viewer, const QRect& geometry)
{
    auto* panel = new QWidget(m_window);
    panel->setObjectName(QStringLiteral("demoCell"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // As in the side panel's course-ware page, the panel colour reaches everything inside.
    panel->setStyleSheet(QStringLiteral("background-color:rgb(38, 43, 48);"));
    panel->setGeometry(geometry);
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 0, 1, 0);
    auto* label = new QLabel(caption, panel);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    label->setFont(font);
    label->setFixedHeight(50);
    label->setStyleSheet(QStringLiteral("QLabel{color:white;background-color:transparent;}"));
    layout->addWidget(label);
    // The layout makes the panel the viewer's parent, so the viewer goes with the window. Its
    // stretch gives it the 384 pixels left under the 50-pixel caption in a 434-high cell.
    layout->addWidget(viewer, 1);
    return panel;
}

void LessonDemoScene::stageWaiting()
{
    m_window->show();
    for (PlayAnthologyWidget* panel : {m_listPanel, m_treePanel}) {
        panel->setListMode(true);
        panel->setWaiting(true);
    }
    for (DocumentWidget* viewer : {m_imageViewer, m_textViewer, m_htmlViewer, m_failedViewer})
        viewer->startWaiting();
    showOverlay();
}

void LessonDemoScene::showOverlay()
{
    const QRect area = m_video->geometry();
    m_overlay->slotShowLoadWidget();
    m_overlay->centreIn(area.left(), area.top(), area.right(), area.bottom());
}

void LessonDemoScene::stageLists()
{
    m_overlay->slotHideLoadWidget();
    LessonDemoContent::fillList(m_listPanel);
    m_sliding->setListWidth(400, 400);
    LessonDemoContent::fillTree(m_treePanel);
    m_imageViewer->openImage(m_files.filePath(QStringLiteral("figure.png")));
    m_textViewer->openText(LessonDemoContent::text());
    m_htmlViewer->openHtml(LessonDemoContent::html());
    m_failedViewer->loadFailed();
}

void LessonDemoScene::openHandout()
{
    m_listPanel->setDocumentVisible(true);
    // The course-ware page may take half the window.
    m_sliding->setListWidth(400, m_sliding->width() / 2);
    // The splitter is 870 wide, so this asks for 435 where the list had 400.
    m_sliding->applyListWidth(m_sliding->width() / 2);
    m_pdfViewer->openPdf(handoutPath());
}

void LessonDemoScene::scrollHandoutTo(int page, int below)
{
    auto* reader = m_pdfViewer->findChild<PdfReaderWidget*>();
    SequentialPageWidget* column = reader->pageWidget();
    // Adds up the page heights at the current zoom with an 8-pixel gap before each page, then
    // steps back over the last gap so that it shows above the page. With pages 842 high and a zoom
    // of 0.5, page 2 gives 8 + 429 + 429 = 866 and a scroll value of 858. A page past the end
    // stops at the last known size, and the scroll bar limits the value to its range.
    int y = 8;
    const QVector<QSizeF> sizes = column->pageSizes();
    for (int i = 0; i < page && i < sizes.size(); ++i)
        y = int(y + sizes.at(i).height() * column->zoom() + 8);
    reader->scrollArea()->verticalScrollBar()->setValue(y - 8 + below);
}

void LessonDemoScene::dragHandout(int pixels)
{
    auto* reader = m_pdfViewer->findChild<PdfReaderWidget*>();
    MouseDriver mouse(m_window);
    const QPoint start = reader->mapToGlobal(QPoint(reader->width() / 2, reader->height() * 3 / 4));
    mouse.press(start);
    // Ten moves make a gradual drag, 42 pixels each for 420. Multiplying before dividing brings
    // the last move exactly to the release point, whatever the distance.
    for (int step = 1; step <= 10; ++step)
        mouse.move(start - QPoint(0, pixels * step / 10));
    mouse.release(start - QPoint(0, pixels));
}

void LessonDemoScene::reloadFailedViewer()
{
    // Clicks the real button, so the reload takes the same path as a user's click. The viewer must
    // hold its load-failed page by now, which is why stageLists comes first.
    auto* failed = m_failedViewer->findChild<LoadFailedWidget*>();
    auto* button = failed->findChild<QPushButton*>(QStringLiteral("pushButton_load"));
    button->click();
}

void LessonDemoScene::toggleList()
{
    m_sliding->slotClickedBtn();
}

QImage LessonDemoScene::capture() const
{
    // The window draws itself into the picture, so other windows lying over it on the screen do
    // not appear.
    return m_window->grab().toImage();
}
