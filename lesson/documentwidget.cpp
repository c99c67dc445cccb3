/*
 * Switches one area between a PDF reader, a text edit, a picture view, a waiting animation and a
 * load-failed page, all children of one layout. Each open method first releases the file on show,
 * then sets the mode, makes its view the visible one and loads the source. That order matters
 * because path() answers from the current mode and view: after a change of mode it would no longer
 * name the file to delete. Waiting and failure change only what is visible.
 */
#include "lesson/documentwidget.h"

#include "lesson/imagelabelwidget.h"
#include "lesson/lessonresources.h"
#include "lesson/lessonstyles.h"
#include "lesson/pdfreaderwidget.h"

#include "shell/framekit/loadfailedwidget.h"

#include "ZebPlayer/temporarycopies.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

DocumentWidget::DocumentWidget(QWidget* parent)
    : QWidget(parent)
{
    LessonResources::ensureLoaded();
    setupWidgets();
    m_imageView->hide();
    m_textEdit->hide();
    m_pdfReader->hide();
    m_loadFailed->hide();
    m_waitingLabel->show();
    m_waitingMovie->start();
}

void DocumentWidget::setupWidgets()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 1, 0);

    m_pdfReader = new PdfReaderWidget(this);
    layout->addWidget(m_pdfReader);

    m_textEdit = new QTextEdit(this);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(10);
    font.setWeight(QFont::Light);
    m_textEdit->setFont(font);
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setStyleSheet(QStringLiteral("background:white; color: black;"));
    m_textEdit->verticalScrollBar()->setStyleSheet(LessonStyles::darkScrollBars(12));
    layout->addWidget(m_textEdit);

    m_imageView = new ImageLabelWidget(this);
    layout->addWidget(m_imageView);

    auto* waitingRow = new QHBoxLayout;
    waitingRow->setSpacing(0);
    waitingRow->setContentsMargins(0, 0, 0, 0);
    waitingRow->addStretch();
    m_waitingLabel = new QLabel(this);
    m_waitingLabel->setFixedSize(50, 50);
    m_waitingLabel->setStyleSheet(QStringLiteral("QLabel{\nbackground-color:transparent;\n}\n"));
    m_waitingLabel->setScaledContents(true);
    m_waitingLabel->setAlignment(Qt::AlignCenter);
    // The movie gets this widget as parent because QLabel::setMovie does not take ownership.
    m_waitingMovie = new QMovie(QStringLiteral(":/new/icon/loadwaitImage/waiting.gif"), QByteArray(), this);
    m_waitingLabel->setMovie(m_waitingMovie);
    waitingRow->addWidget(m_waitingLabel);
    waitingRow->addStretch();
    layout->addLayout(waitingRow);

    m_loadFailed = new LoadFailedWidget(this);
    layout->addWidget(m_loadFailed);
    connect(m_loadFailed, &LoadFailedWidget::sigReloadClicked, this, &DocumentWidget::slotReloadClicked);
}

void DocumentWidget::releaseShownFile(const QString& nextPath)
{
    // In the text modes path() returns the content itself, which must not be taken for a file
    // name.
    if (m_mode != Pdf && m_mode != Image)
        return;
    const QString shown = path();
    // Opening b.png after a.pdf deletes a.pdf, while opening a.pdf again keeps it, as it is about
    // to be read.
    if (shown.isEmpty() || shown == nextPath)
        return;
    removeFileIfExists(shown);
}

void DocumentWidget::showOnly(QWidget* child)
{
    // The waiting label is not in this list because the branches below handle it together with its
    // movie.
    for (QWidget* view : {static_cast<QWidget*>(m_pdfReader), static_cast<QWidget*>(m_textEdit),
                          static_cast<QWidget*>(m_imageView), static_cast<QWidget*>(m_loadFailed)}) {
        if (view != child)
            view->hide();
    }
    if (child) {
        m_waitingLabel->hide();
        // The movie runs only while its label is shown.
        m_waitingMovie->stop();
        child->show();
    } else {
        m_waitingLabel->show();
        m_waitingMovie->start();
    }
}

void DocumentWidget::openText(const QString& text)
{
    // Text has no file of its own, so an empty next path lets any PDF or picture on show be
    // released.
    releaseShownFile(QString());
    m_mode = PlainText;
    showOnly(m_textEdit);
    m_textEdit->setPlainText(text);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    update();
}

void DocumentWidget::openHtml(const QString& html)
{
    releaseShownFile(QString());
    m_mode = Html;
    showOnly(m_textEdit);
    m_textEdit->setHtml(html);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    update();
}

int DocumentWidget::openImage(const QString& path)
{
    releaseShownFile(path);
    m_mode = Image;
    showOnly(m_imageView);
    return m_imageView->loadImage(path);
}

int DocumentWidget::openPdf(const QString& path)
{
    releaseShownFile(path);
    m_mode = Pdf;
    showOnly(m_pdfReader);
    const int width = m_pdfReader->load(path);
    update();
    return width;
}

void DocumentWidget::startWaiting()
{
    // The mode stays, so path() still names the earlier source and the next open call can release
    // its file.
    showOnly(nullptr);
}

void DocumentWidget::loadFailed()
{
    showOnly(m_loadFailed);
}

QString DocumentWidget::path() const
{
    // No copy of the source is kept here; the answer comes from the view that belongs to the mode.
    switch (m_mode) {
    case Pdf:
        return m_pdfReader->path();
    case Image:
        return m_imageView->path();
    case Html:
        return m_textEdit->toHtml();
    case PlainText:
        return m_textEdit->toPlainText();
    default:
        return QString();
    }
}

void DocumentWidget::slotReloadClicked()
{
    // Waiting starts before the signal, so a directly connected slot that opens a source or
    // reports a failure at once has the last word. The other way round, the animation would cover
    // its result.
    startWaiting();
    emit signalReloadClicked();
}
