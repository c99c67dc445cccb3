/*
 * Creates the demo's windows, places them on the primary screen and lists them for a capture. The
 * constructor only builds the backdrop and the main window; stage() shows them and makes the
 * question box, so openSearchHistory() and stackingOrder() belong after it. The scene owns the
 * windows and deletes them itself.
 */
#include "bench/framekit/demoscene.h"

#include "bench/framekit/demobackdrop.h"
#include "bench/framekit/demodialog.h"
#include "bench/framekit/demomainwindow.h"

#include "shell/framekit/messagedialog.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/searchrecodwidget.h"
#include "shell/framekit/searchwidget.h"

#include <QGuiApplication>
#include <QScreen>

DemoScene::DemoScene(bool withBackdrop)
{
    if (withBackdrop)
        m_backdrop = new DemoBackdrop;
    m_main = new DemoMainWindow;
    m_main->bar()->setSearchHistory(sampleHistory());
}

DemoScene::~DemoScene()
{
    // The question box goes before the main window that made it. If it is already gone, the
    // QPointer reads null and the delete does nothing.
    delete m_question;
    delete m_main;
    delete m_backdrop;
}

QStringList DemoScene::sampleHistory()
{
    return {QStringLiteral("一元二次方程"), QStringLiteral("勾股定理"), QStringLiteral("英语听力 七年级"),
            QStringLiteral("古诗词默写"), QStringLiteral("分数的加减法"), QStringLiteral("光的折射"),
            QStringLiteral("三角形全等的判定"), QStringLiteral("现在完成时"), QStringLiteral("文言文阅读"),
            QStringLiteral("化学方程式配平")};
}

void DemoScene::stage()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (m_backdrop)
        m_backdrop->show();
    m_main->show();
    m_main->bar()->selectTab(0);

    DemoDialog* dialog = m_main->dialog();
    dialog->move(screen.left() + 40, screen.bottom() - dialog->height() - 12);
    dialog->show();

    m_question = m_main->makeQuestion();
    // With a 1920-pixel screen starting at 0, right() is 1919, so a box 400 wide lands at x =
    // 1459.
    m_question->move(screen.right() - m_question->width() - 60, screen.bottom() - m_question->height() - 50);
    m_question->open();
}

void DemoScene::openSearchHistory()
{
    SearchWidget* search = m_main->bar()->searchBox();
    search->setEditActive(true);
    search->slotTextChanged(QString());
}

QList<QWidget*> DemoScene::stackingOrder() const
{
    return {m_main, m_main->dialog(), m_question.data(), m_main->bar()->searchBox()->popup()};
}
