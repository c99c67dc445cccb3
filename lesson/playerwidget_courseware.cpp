// The lesson window's course-ware: the requests on every lesson choice, the answers shown in the
// course-ware viewer, the rows' course-ware buttons, the side panel's width while course-ware
// shows, the reload after a failure and saving the shown course-ware under a chosen name.
#include "lesson/playerwidget.h"

#include "core/context/contexttask.h"
#include "lesson/documentwidget.h"
#include "lesson/playanologyitemwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/playtutoritemwidget.h"
#include "lesson/playtutortitlewidget.h"
#include "lesson/slidingwindow.h"
#include "shell/framekit/messagedialog.h"

#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>

namespace {

const int kListWidth = 400;
// Lower bound for the width that openImage returns: an image reported as 60 wide gets 95. It also
// keeps m_docPanelWidth from becoming 0 for images, because 0 is the mark for "half the window".
const int kNarrowestImagePanel = 95;

// The course-ware types of a lesson record.
enum CoursewareType { WareOnly = 1, AnswerOnly = 2, WareAndAnswer = 3 };

// The function-local static is built on the first call and returned by reference, so an assignment
// through it replaces the chooser for every PlayerWidget.
PlayerWidget::SaveFileChooser& saveFileChooser()
{
    static PlayerWidget::SaveFileChooser chooser = [](QWidget* parent, const QString& caption, const QString& proposed,
                                                      const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    return chooser;
}

} // namespace

// The chooser must be callable: an empty std::function would replace the system dialog and throw
// when the next save calls it.
void PlayerWidget::setSaveFileChooser(SaveFileChooser chooser)
{
    saveFileChooser() = std::move(chooser);
}

// --- requests and answers ---

void PlayerWidget::requestCourseWare(const QString& courseId)
{
    // The record's type decides which requests go out. The empty second argument asks for
    // course-ware to show; slotDownDocItemClicked passes a file name there instead.
    switch (ContextTask::getCoursewareType(courseId)) {
    case WareOnly:
        ContextTask::getCourseWare(courseId, QString());
        break;
    case AnswerOnly:
        ContextTask::getCourseWareAnswer(courseId, QString());
        break;
    case WareAndAnswer:
        ContextTask::getCourseWare(courseId, QString());
        ContextTask::getCourseWareAnswer(courseId, QString());
        break;
    default:
        for (PlayAnologyItemWidget* row : listRows()) {
            if (row->hasDocButtons())
                row->setDocButtonsVisible(false);
        }
        break;
    }
}

void PlayerWidget::slotDownCourseWare(bool ok, int kind, QString content)
{
    // A failure leaves m_docPanelWidth as it was, so the panel keeps the width of the last
    // course-ware that did open.
    if (!ok) {
        m_documentWidget->loadFailed();
        return;
    }
    switch (kind) {
    case ContextTask::CoursewarePdf:
        m_documentWidget->openPdf(content);
        m_docPanelWidth = 0;
        break;
    case ContextTask::CoursewareHtml:
        m_documentWidget->openHtml(content);
        m_docPanelWidth = 0;
        break;
    case ContextTask::CoursewareText:
        m_documentWidget->openText(content);
        m_docPanelWidth = 0;
        break;
    case ContextTask::CoursewareImage:
        m_docPanelWidth = std::max(m_documentWidget->openImage(content), kNarrowestImagePanel);
        break;
    default:
        // Markdown and unknown kinds are not shown.
        return;
    }
    // While the document page is hidden the new width is only remembered; slotDocItemClicked
    // applies it when the page opens.
    if (m_sidePanel->isDocumentVisible())
        applySideWidth();
}

void PlayerWidget::slotGetCourseWare(bool ok, int kind, QString content, QString lessonId)
{
    setRowCourseware(ok, kind, lessonId, content);
}

// Passes one answer on to list rows, lesson rows and chapter rows alike. After a success only rows
// with the answered id show their buttons; after a failure no row does and every type handled here
// drops to 0. A second answer for the same lesson overwrites the kind and path of the first.
void PlayerWidget::setRowCourseware(bool ok, int kind, const QString& lessonId, const QString& path)
{
    if (!ok)
        m_sidePanel->setDocumentVisible(false);
    for (PlayAnologyItemWidget* row : listRows()) {
        const bool mine = ok && row->courseId() == lessonId;
        // With an answer of kind k for lesson "7", row "7" takes k and row "8" keeps its own type,
        // though its buttons are hidden below.
        row->setCoursewareType(mine ? kind : (ok ? row->coursewareType() : 0));
        if (mine)
            row->setCoursewarePath(path);
        row->setDocButtonsVisible(mine);
    }
    for (QTreeWidgetItem* item : m_lessonItems) {
        PlayTutorItemWidget* row = lessonRowOf(item);
        if (!row)
            continue;
        const bool mine = ok && row->courseId() == lessonId;
        row->setCoursewareType(mine ? kind : (ok ? row->coursewareType() : 0));
        if (mine)
            row->setCoursewarePath(path);
        row->setDocButtonsVisible(mine);
    }
    for (QTreeWidgetItem* item : m_chapterItems) {
        PlayTutorTitleWidget* row = chapterRowOf(item);
        // Chapters without a guidance id carry no course-ware of their own; without this test an
        // empty lessonId would match them all.
        if (!row || row->guidanceId().isEmpty())
            continue;
        const bool mine = ok && row->guidanceId() == lessonId;
        row->setCoursewareType(mine ? kind : (ok ? row->coursewareType() : 0));
        if (mine)
            row->setCoursewarePath(path);
        row->setDocButtonsVisible(mine);
    }
}

// --- the course-ware page and the side panel's width ---

void PlayerWidget::applySideWidth()
{
    const int half = width() / 2;
    // In a window 1200 wide half is 600: a stored 0 gives 600, 300 stays 300 and 800 is cut to
    // 600.
    const int wanted = m_docPanelWidth == 0 ? half : std::min(m_docPanelWidth, half);
    m_slidingWindow->setListWidth(kListWidth, wanted);
}

void PlayerWidget::slotDocItemClicked(int index)
{
    Q_UNUSED(index)
    m_sidePanel->setDocumentVisible(true);
    applySideWidth();
    takeFocus();
}

void PlayerWidget::slotPlayAntholoyRetractClicked()
{
    // Both widths are the plain list width here. m_docPanelWidth is untouched, so the next
    // applySideWidth brings the course-ware width back.
    m_slidingWindow->setListWidth(kListWidth, kListWidth);
}

void PlayerWidget::slotRetractReloadClicked()
{
    QString id;
    for (PlayAnologyItemWidget* row : listRows()) {
        if (row->isSelected()) {
            id = row->courseId();
            break;
        }
    }
    requestCourseWare(id);
}

// --- saving the shown course-ware ---

bool PlayerWidget::findCoursewareOfItem(const QString& id, int* kind, QString* path) const
{
    for (QTreeWidgetItem* item : m_lessonItems) {
        PlayTutorItemWidget* row = lessonRowOf(item);
        if (row && row->courseId() == id) {
            *kind = row->coursewareType();
            *path = row->coursewarePath();
            return true;
        }
    }
    for (QTreeWidgetItem* item : m_chapterItems) {
        PlayTutorTitleWidget* row = chapterRowOf(item);
        if (row && row->guidanceId() == id) {
            *kind = row->coursewareType();
            *path = row->coursewarePath();
            return true;
        }
    }
    return false;
}

void PlayerWidget::slotDownDocItemClicked()
{
    QString id;
    int kind = 0;
    QString rowPath;
    // A list is asked for its selected row, a tree for the current lesson. If no row matches, kind
    // stays 0 and the extension stays empty.
    if (m_sidePanel->isListMode()) {
        for (PlayAnologyItemWidget* row : listRows()) {
            if (row->isSelected()) {
                id = row->courseId();
                kind = row->coursewareType();
                rowPath = row->coursewarePath();
                break;
            }
        }
    } else {
        id = m_currentCourseId;
        findCoursewareOfItem(id, &kind, &rowPath);
    }
    const QString name = ContextTask::getCourseName(id);
    // Not to be confused with kind: kind is the format of the course-ware the row received, type
    // tells whether the lesson has course-ware, an answer or both.
    const int type = ContextTask::getCoursewareType(id);
    const QString source = m_documentWidget->path();

    QString extension;
    switch (kind) {
    case ContextTask::CoursewareText:
        extension = QStringLiteral(".txt");
        break;
    case ContextTask::CoursewareHtml:
        extension = QStringLiteral(".html");
        break;
    case ContextTask::CoursewarePdf:
        extension = QStringLiteral(".pdf");
        break;
    case ContextTask::CoursewareImage: {
        // The image's own suffix is kept: "a.b.png" gives ".png" and the filter "File (*.png)".
        // Without a dot the filter is "File (*)".
        const int dot = rowPath.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            extension = rowPath.mid(dot);
        break;
    }
    default:
        break;
    }
    const QString file = saveFileChooser()(this, tr("Open File"), name + extension,
                                           QStringLiteral("File (*%1)").arg(extension));
    if (file.isEmpty())
        return;

    bool saved = false;
    // For these two kinds source is written out as the text itself; for the others it names a file
    // to copy.
    if (kind == ContextTask::CoursewareText || kind == ContextTask::CoursewareHtml) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream stream(&out);
            stream.setCodec("UTF-8");
            stream << source;
            // The stream buffers its output, so it has to be emptied while the file is still open.
            stream.flush();
            out.close();
            saved = true;
        }
    } else if (source.isEmpty()) {
        // Nothing shown yet: the context stores the course-ware under the chosen name itself.
        switch (type) {
        case WareOnly:
            ContextTask::getCourseWare(id, file);
            break;
        case AnswerOnly:
            ContextTask::getCourseWareAnswer(id, file);
            break;
        // Both requests go out, but only the answer's carries the chosen file name.
        case WareAndAnswer:
            ContextTask::getCourseWare(id, QString());
            ContextTask::getCourseWareAnswer(id, file);
            break;
        default:
            break;
        }
        // No result is known at this point, so the message box below is skipped.
        return;
    } else {
        // QFile::copy refuses to overwrite, so an existing target has to go first.
        if (QFile::exists(file))
            QFile::remove(file);
        saved = QFile::copy(source, file);
    }

    auto* box = new MessageDialog(this);
    box->setWindowTitle(QStringLiteral("提示信息"));
    box->setTitle(QStringLiteral("提示信息"));
    box->hideCancelButton();
    box->setYesText(QStringLiteral("确定"));
    box->setMainInfo(name);
    box->setSubInfo(saved ? QStringLiteral(" 课件下载已完成。") : QStringLiteral(" 课件下载超时，请重新下载。"));
    box->exec();
    takeFocus();
}
