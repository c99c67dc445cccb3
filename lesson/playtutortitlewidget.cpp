/*
 * Builds a chapter row and keeps it in one of two modes, chosen by whether m_guidanceId is empty.
 * Without an id, toggleExpand flips the expand and collapse pictures; with one, it marks the row
 * as playing or stopped. Clicks on the picture buttons only emit signals, so the look changes when
 * toggleExpand is called from outside. The setters for id, index and document button are
 * independent, and a row that is a lesson needs its id and index set before toggleExpand is
 * called.
 */
#include "lesson/playtutortitlewidget.h"

#include "lesson/lessonresources.h"
#include "lesson/lessonstyles.h"

#include "shell/framekit/elidetext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Must stay equal to the default id of sigItemClicked in the header. It also differs from -1, the
// value m_index has before setIndex is called.
const int kNoOwnLesson = -100;

QString statusStyle(const QString& picture)
{
    return LessonStyles::statusPicture(QStringLiteral("white"), picture);
}

// The expand and collapse pictures: the same picture in every state.
QPushButton* pictureButton(const QString& name, const QString& picture, QWidget* parent)
{
    // A single arg call fills both %1 places, since QString::arg replaces every occurrence of the
    // lowest numbered marker.
    return LessonStyles::pictureButton(name,
                                       QStringLiteral("QPushButton{background-color:transparent;border-radius:1px;"
                                                      "border-image:url(%1);}"
                                                      "QPushButton:hover,QPushButton:pressed{border-image:url(%1);}")
                                           .arg(picture),
                                       parent);
}

}  // namespace

PlayTutorTitleWidget::PlayTutorTitleWidget(int treeId, QWidget* parent)
    : QWidget(parent)
    , m_treeId(treeId)
{
    LessonResources::ensureLoaded();
    buildForm();
    // Needs the widgets from buildForm. It also hides m_widgetBtn and clears m_collapsed, so the
    // lines that set up the closed state with the expand picture have to come after it.
    setDocButtonsVisible(false);
    m_widgetBtn->show();
    m_pushButtonExpand->show();
    m_pushButtonCollect->hide();
    m_collapsed = true;
    m_widgetStatus->hide();
    setCursor(Qt::PointingHandCursor);
}

void PlayTutorTitleWidget::buildForm()
{
    setObjectName(QStringLiteral("playTutorTitleWidget"));
    resize(288, 62);
    setStyleSheet(QStringLiteral("QWidget{background-color:#464B50;}"
                                 "QLabel{color:#FFFFFF;background-color:transparent;}"
                                 "QLabel#label_doc{color:#D8D8D8;}"
                                 "QWidget#widget_border{background-color:#000000;}"
                                 "QWidget#widget_content:hover{background-color:#565F73;}"
                                 "QWidget#widget_status,QWidget#widget_btn,QWidget#widget_doc{"
                                 "background-color:transparent;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* border = new QWidget(this);
    border->setObjectName(QStringLiteral("widget_border"));
    border->setFixedHeight(6);
    layout->addWidget(border);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_content"));
    auto* row = new QHBoxLayout(content);
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    row->setSpacing(0);
    row->setContentsMargins(12, 0, 15, 0);

    m_widgetStatus = new QWidget(content);
    m_widgetStatus->setObjectName(QStringLiteral("widget_status"));
    auto* statusLayout = new QHBoxLayout(m_widgetStatus);
    statusLayout->setSpacing(0);
    statusLayout->setContentsMargins(0, 0, 10, 0);
    m_labelStatus = new QLabel(m_widgetStatus);
    m_labelStatus->setObjectName(QStringLiteral("label_status"));
    m_labelStatus->setFixedSize(20, 20);
    m_labelStatus->setStyleSheet(statusStyle(QStringLiteral(":/new/icon/image/treeItem/stop.png")));
    statusLayout->addWidget(m_labelStatus);
    row->addWidget(m_widgetStatus);

    m_labelTitle = new QLabel(content);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setFont(LessonStyles::yaHei(11, true));
    row->addWidget(m_labelTitle);
    row->addStretch();

    // This box gets no layout here: the expand and collapse buttons share its 20 by 20 pixels, and
    // code that shows one has to hide the other.
    m_widgetBtn = new QWidget(content);
    m_widgetBtn->setObjectName(QStringLiteral("widget_btn"));
    m_widgetBtn->setFixedSize(20, 20);
    m_pushButtonExpand =
        pictureButton(QStringLiteral("pushButton_expand"), QStringLiteral(":/new/icon/image/treeItem/expand.png"), m_widgetBtn);
    m_pushButtonCollect = pictureButton(QStringLiteral("pushButton_collect"),
                                        QStringLiteral(":/new/icon/image/treeItem/collect.png"), m_widgetBtn);
    row->addWidget(m_widgetBtn);

    m_widgetDoc = new QWidget(content);
    m_widgetDoc->setObjectName(QStringLiteral("widget_doc"));
    auto* docLayout = new QHBoxLayout(m_widgetDoc);
    docLayout->setSpacing(5);
    docLayout->setContentsMargins(0, 0, 0, 0);
    m_pushButtonDoc = LessonStyles::pictureButton(
        QStringLiteral("pushButton_doc"), LessonStyles::pictureStripButton(QStringLiteral(":/new/icon/image/document.png")),
        m_widgetDoc);
    docLayout->addWidget(m_pushButtonDoc);
    m_labelDoc = new QLabel(QStringLiteral("查看课件"), m_widgetDoc);
    m_labelDoc->setObjectName(QStringLiteral("label_doc"));
    m_labelDoc->setFont(LessonStyles::yaHei(8));
    m_labelDoc->setAlignment(Qt::AlignCenter);
    docLayout->addWidget(m_labelDoc);
    row->addWidget(m_widgetDoc);
    layout->addWidget(content);

    connect(m_pushButtonDoc, &QPushButton::clicked, this, &PlayTutorTitleWidget::on_pushButton_doc_clicked);
    connect(m_pushButtonExpand, &QPushButton::clicked, this, &PlayTutorTitleWidget::on_pushButton_expand_clicked);
    connect(m_pushButtonCollect, &QPushButton::clicked, this, &PlayTutorTitleWidget::on_pushButton_collect_clicked);
}

void PlayTutorTitleWidget::setTitle(const QString& title)
{
    m_title = title;
    // The text is cut to the width the row has at this moment, and resizing the row later does not
    // repeat it. The full title stays in m_title and in the tool tip, so a new cut starts from the
    // whole text and not from a shortened one.
    m_labelTitle->setText(elideText(m_labelTitle->font(), title, contentsRect().width()));
    m_labelTitle->setToolTip(title);
}

void PlayTutorTitleWidget::setGuidanceId(const QString& id)
{
    // A non-empty id moves toggleExpand to its lesson branch. The expand control stays visible
    // until setDocButtonsVisible or that branch hides it.
    m_guidanceId = id;
    m_widgetStatus->show();
}

void PlayTutorTitleWidget::setIndex(int index)
{
    m_index = index;
}

void PlayTutorTitleWidget::setDocButtonsVisible(bool show)
{
    // The expand control goes away for false as well as for true. Afterwards only toggleExpand on
    // a row without an id brings it back.
    m_widgetBtn->hide();
    m_collapsed = false;
    m_widgetDoc->setVisible(show);
    m_pushButtonDoc->setVisible(show);
    m_labelDoc->setVisible(show);
    const bool changed = show != m_docButtonsShown;
    m_docButtonsShown = show;
    // Cuts the title again from the full text, but only when the flag flips. The constructor's
    // call with false changes nothing and so skips this.
    if (changed)
        setTitle(m_title);
}

void PlayTutorTitleWidget::toggleExpand(bool select)
{
    // For a plain chapter the argument is ignored and the state turns over on each call. From the
    // initial m_collapsed = true, the first call shows the collapse picture and stores false; the
    // second shows the expand picture and stores true. m_selected is left as it was.
    if (m_guidanceId.isEmpty()) {
        m_widgetBtn->show();
        m_pushButtonCollect->setVisible(m_collapsed);
        m_pushButtonExpand->setVisible(!m_collapsed);
        m_collapsed = !m_collapsed;
        emit sigItemClicked(m_treeId, kNoOwnLesson);
        return;
    }
    m_widgetBtn->hide();
    m_collapsed = false;
    m_selected = select;
    if (select) {
        m_labelTitle->setStyleSheet(LessonStyles::currentLessonLabel());
        m_labelStatus->setStyleSheet(statusStyle(QStringLiteral(":/new/icon/image/treeItem/play.png")));
        // Only marking is reported; unmarking is silent, so an owner can clear the previous row
        // from its slot without causing another click signal. The index is -1 if setIndex was
        // never called.
        emit sigItemClicked(m_treeId, m_index);
    } else {
        m_labelTitle->setStyleSheet(LessonStyles::labelColour(QStringLiteral("white")));
        m_labelStatus->setStyleSheet(statusStyle(QStringLiteral(":/new/icon/image/treeItem/stop.png")));
    }
    update();
}

void PlayTutorTitleWidget::setCoursewarePath(const QString& path)
{
    m_coursewarePath = path;
}

void PlayTutorTitleWidget::setCoursewareType(int type)
{
    m_coursewareType = type;
}

void PlayTutorTitleWidget::on_pushButton_doc_clicked()
{
    // toInt gives 0 for an empty or non-numeric id, so a receiver cannot tell these from a real id
    // of 0.
    emit sigDocumentClicked(m_guidanceId.toInt());
}

void PlayTutorTitleWidget::on_pushButton_expand_clicked()
{
    // The picture stays as it is until toggleExpand is called; the button itself changes no state.
    emit sigTreeItemClick(m_treeId, true);
}

void PlayTutorTitleWidget::on_pushButton_collect_clicked()
{
    emit sigTreeItemClick(m_treeId, false);
}
