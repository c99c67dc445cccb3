// The plate column and the catalogue bars on a shown window, without a web page: one table of
// short scripts over their edge cases (restores, the featured plate's categories, grade 654, a
// failed category answer, the stage controls, hidden and switched-off plates), each checked by
// the signals that came, in order, and by what the widgets show afterwards. And the built-in
// catalogue they are made from.

#include "home/catalogue/gradeknowledgewidget.h"
#include "home/catalogue/mypushbutton.h"
#include "home/catalogue/platecatalog.h"
#include "home/catalogue/platewidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Grades and subjects of the junior-middle stage, as the service answers them.
QMap<QString, QStringList> juniorStage()
{
    return { { "gradeIds", { "7", "8", "9", "654" } },
             { "grade7", { "1", "2", "3", "6" } },
             { "grade8", { "2", "3", "4", "5" } },
             { "grade654", { "1", "2", "3" } } };
}

QString ids(const QList<int>& values)
{
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(','));
}

bool isSelectedLook(const QPushButton* button)
{
    return button->styleSheet().startsWith(QLatin1String("QPushButton{background-color:#2FB3FF"));
}

}  // namespace

class TestCatalogueBars : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scripts_data();
    void scripts();
    void catalogue();

private:
    void run(const QString& step);
    QString fact(const QString& name) const;
    QString visibleIds(const char* kind) const;

    std::unique_ptr<QWidget> m_window;
    PlateWidget* m_plates = nullptr;
    GradeKnowledgeWidget* m_bars = nullptr;
    QStringList m_events;
};

void TestCatalogueBars::init()
{
    m_window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(m_window.get());
    m_plates = new PlateWidget();
    m_bars = new GradeKnowledgeWidget();
    layout->addWidget(m_plates);
    layout->addWidget(m_bars);
    m_events.clear();
    connect(m_plates, &PlateWidget::signalButtonPlateSelect, this,
            [this](int id) { m_events << QStringLiteral("plate(%1)").arg(id); });
    connect(m_bars, &GradeKnowledgeWidget::signalLearnStageChange, this,
            [this](int stage) { m_events << QStringLiteral("stage(%1)").arg(stage); });
    connect(m_bars, &GradeKnowledgeWidget::sigGetCategoryByGK, this,
            [this](int g, int k) { m_events << QStringLiteral("categories?(%1,%2)").arg(g).arg(k); });
    connect(m_bars, &GradeKnowledgeWidget::sigButtonGKCSelect, this,
            [this](int g, int k, int c) { m_events << QStringLiteral("gkc(%1,%2,%3)").arg(g).arg(k).arg(c); });
    m_window->resize(1300, 500);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCatalogueBars::cleanup()
{
    m_window.reset();
}

// One step of a script:
//   grades [junior|failed|empty]   the grade and subject answer
//   plate N / restore P G K C      the bars' plate step, a restore of the browse record
//   click grade|subject|category|section|plate N   the pupil's click on that button
//   categories A:name,B:name | categories failed   the category answer
//   stage N / section N            the pupil's learning stage; buttonSectionSelect(N)
//   combo N                        the pupil picks entry N of the visible stage box
//   column N / jingpin V / junior hide|show / hide / show   the plate column, the window
void TestCatalogueBars::run(const QString& step)
{
    const QStringList w = step.split(QLatin1Char(' '));
    const QString verb = w.at(0);
    const auto n = [&w](int i) { return w.at(i).toInt(); };
    if (verb == "grades") {
        if (w.at(1) == "junior")
            m_bars->slotLoadGradeKnowledge(true, QString(), juniorStage());
        else
            m_bars->slotLoadGradeKnowledge(w.at(1) != "failed", QStringLiteral("x"), {});
    } else if (verb == "plate") {
        m_bars->slotButtonPlateSelect(n(1));
    } else if (verb == "restore") {
        m_bars->slotUserBrowseRecord(n(1), n(2), n(3), n(4));
    } else if (verb == "click") {
        QPushButton* button = nullptr;
        if (w.at(1) == "grade")
            button = m_bars->gradeButton(n(2));
        else if (w.at(1) == "subject")
            button = m_bars->knowledgeButton(n(2));
        else if (w.at(1) == "category")
            button = m_bars->categoryButton(n(2));
        else if (w.at(1) == "section")
            button = m_bars->sectionButton(n(2));
        else
            button = m_plates->plateButton(n(2));
        QVERIFY2(button && button->isVisible(), qPrintable(step));
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (verb == "categories") {
        QMap<QString, QString> answer;
        if (w.at(1) != "failed") {
            for (const QString& entry : w.at(1).split(QLatin1Char(',')))
                answer.insert(entry.section(QLatin1Char(':'), 0, 0), entry.section(QLatin1Char(':'), 1));
        }
        m_bars->slotLoadCategoryDataByGK(w.at(1) != "failed", answer);
    } else if (verb == "stage") {
        m_bars->slotGetUserLearnStage(n(1));
    } else if (verb == "section") {
        m_bars->buttonSectionSelect(n(1));
    } else if (verb == "combo") {
        QComboBox* box = m_bars->learnStageBox();
        QVERIFY2(box->isVisible(), qPrintable(step));
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        const QRect item = list->visualRect(list->model()->index(n(1), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!list->isVisible());
    } else if (verb == "column") {
        m_plates->buttonPlateSelect(n(1));
    } else if (verb == "jingpin") {
        m_plates->slotJingPinOnOff(w.value(1));
    } else if (verb == "junior") {
        if (w.at(1) == "hide")
            m_plates->hideJuniorPlates();
        else
            m_plates->showJuniorPlates();
    } else if (verb == "hide") {
        m_window->hide();
    } else if (verb == "show") {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

QString TestCatalogueBars::visibleIds(const char* kind) const
{
    QList<int> shown;
    const QString k = QLatin1String(kind);
    for (int id : { 1, 2, 3, 4, 5, 6, 654, 7, 8, 9, 0, 101, 102, 103, 104, 14 }) {
        QPushButton* button = k == "grades" ? m_bars->gradeButton(id)
            : k == "subjects"               ? m_bars->knowledgeButton(id)
            : k == "categories"             ? m_bars->categoryButton(id)
                                            : m_plates->plateButton(id);
        if (button && button->isVisible() && !shown.contains(id))
            shown << id;
    }
    return ids(shown);
}

QString TestCatalogueBars::fact(const QString& name) const
{
    if (name == "grade")
        return QString::number(m_bars->gradeId());
    if (name == "subject")
        return QString::number(m_bars->knowledgeId());
    if (name == "category")
        return QString::number(m_bars->categoryId());
    if (name == "layout")
        return QString::fromLatin1(m_bars->isFullLayout() ? "full" : "compact") + QLatin1Char(' ')
            + QString::number(m_bars->height());
    if (name == "subjectRow")
        return m_bars->findChild<QWidget*>(QStringLiteral("widget_knowledge"))->isVisible() ? "shown" : "hidden";
    if (name == "stageBox")
        return QString::number(m_bars->learnStageBox()->currentIndex());
    if (name == "grades" || name == "subjects" || name == "categories" || name == "plates")
        return visibleIds(qPrintable(name));
    if (name == "selected") {
        // The buttons with the selected look, grades, subjects, categories and sections.
        QStringList selected;
        for (QPushButton* button : m_bars->findChildren<MyPushButton*>()) {
            if (isSelectedLook(button))
                selected << button->text();
        }
        return selected.join(QLatin1Char(','));
    }
    if (name == "categoryCount")
        return QString::number(m_bars->findChild<QWidget*>(QStringLiteral("widget_sort"))->findChildren<MyPushButton*>().size());
    if (name == "wide654")
        return QString::number(m_bars->gradeButton(654)->width());
    if (name == "plate")
        return QString::number(m_plates->currentPlate());
    if (name == "selectedPlate") {
        for (int id : { 3, 14, 1, 4, 5, 2, 9, 8 }) {
            if (isSelectedLook(m_plates->plateButton(id)))
                return QString::number(id);
        }
        return QStringLiteral("none");
    }
    if (name == "plateSizes") {
        QStringList sizes;
        for (int id : { 3, 14, 1, 4, 5, 2, 9, 8 }) {
            const QSize size = m_plates->plateButton(id)->size();
            sizes << QStringLiteral("%1:%2x%3").arg(id).arg(size.width()).arg(size.height());
        }
        return sizes.join(QLatin1Char(' '));
    }
    return QStringLiteral("no such fact");
}

void TestCatalogueBars::scripts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");  // in the order they came
    QTest::addColumn<QStringList>("facts");   // name=value afterwards

    // The bars: plates, grades, subjects and the cascade.
    QTest::newRow("the offered grades show; 654 is the wide button")
        << QStringList { "grades junior" } << QStringList {}
        << QStringList { "grades=654,7,8,9", "wide654=108", "subjects=", "grade=-1" };
    QTest::newRow("a failed or empty grade answer changes nothing")
        << QStringList { "grades junior", "plate 1", "grades failed", "grades empty" }
        << QStringList { "gkc(654,1,-1)" } << QStringList { "grades=654,7,8,9", "grade=654", "subjects=1,2,3" };
    QTest::newRow("plate 1: compact, first visible grade and subject")
        << QStringList { "grades junior", "plate 1" } << QStringList { "gkc(654,1,-1)" }
        << QStringList { "layout=compact 80", "subjectRow=shown", "selected=六年级(五四制),语文", "category=-1" };
    QTest::newRow("a grade without a subject list keeps the subjects on show")
        << QStringList { "grades junior", "plate 1", "click grade 9" } << QStringList { "gkc(654,1,-1)", "gkc(9,1,-1)" }
        << QStringList { "subjects=1,2,3", "grade=9" };
    QTest::newRow("another grade: its subjects, the first of them")
        << QStringList { "grades junior", "plate 1", "click grade 8", "click subject 4" }
        << QStringList { "gkc(654,1,-1)", "gkc(8,2,-1)", "gkc(8,4,-1)" } << QStringList { "subjects=2,3,4,5" };
    QTest::newRow("plates without subjects end with subject 1")
        << QStringList { "grades junior", "plate 1", "restore 4 7 2 -1", "restore 5 8 3 -1", "restore 8 7 6 -1",
                         "restore 9 7 2 -1", "restore 14 8 4 -1" }
        << QStringList { "gkc(654,1,-1)", "gkc(7,1,-1)", "gkc(8,1,-1)", "gkc(7,1,-1)", "gkc(7,1,-1)", "gkc(8,1,-1)" }
        << QStringList { "subjectRow=hidden", "layout=compact 80", "subject=1" };
    QTest::newRow("restore: grade, subject and category come back in one pass")
        << QStringList { "grades junior", "plate 3", "categories 101:同步课程,102:专题精讲", "restore 3 8 3 102" }
        << QStringList { "categories?(654,1)", "gkc(654,1,0)", "categories?(8,3)", "gkc(8,3,102)" }
        << QStringList { "selected=八年级,英语,专题精讲", "categories=101,102", "categoryCount=3" };
    QTest::newRow("restore of a grade not offered: the first visible grade, the restored subject")
        << QStringList { "grades junior", "plate 1", "restore 1 3 2 -1" } << QStringList { "gkc(654,1,-1)", "gkc(654,2,-1)" }
        << QStringList { "grade=654", "subject=2" };
    QTest::newRow("restore before the grades arrived waits for the next grade choice")
        << QStringList { "plate 1", "restore 1 7 3 -1", "grades junior", "click grade 7" } << QStringList { "gkc(7,3,-1)" }
        << QStringList { "subject=3" };
    QTest::newRow("restore while the bars are not on screen selects nothing")
        << QStringList { "grades junior", "hide", "restore 1 8 3 -1" } << QStringList {} << QStringList { "grade=-1" };

    // The featured plate's categories.
    QTest::newRow("plate 3 restored with category -1: no category highlighted")
        << QStringList { "grades junior", "restore 3 7 2 -1" } << QStringList { "categories?(7,2)", "gkc(7,2,-1)" }
        << QStringList { "layout=full 148", "category=-1", "selected=七年级,数学" };
    QTest::newRow("plate 3 by a click: the first visible category, 全部分类")
        << QStringList { "grades junior", "plate 3" } << QStringList { "categories?(654,1)", "gkc(654,1,0)" }
        << QStringList { "categories=0", "selected=六年级(五四制),语文,全部分类" };
    QTest::newRow("a category answer replaces 全部分类 unless it lists 0; buttons are made once")
        << QStringList { "grades junior", "plate 3", "categories 101:同步课程,103:名师答疑", "click category 103",
                         "categories 0:全部分类,103:名师答疑", "click category 0" }
        << QStringList { "categories?(654,1)", "gkc(654,1,0)", "gkc(654,1,103)", "gkc(654,1,0)" }
        << QStringList { "categories=0,103", "category=0", "categoryCount=3" };
    QTest::newRow("a failed category answer leaves 全部分类 and keeps the chosen category")
        << QStringList { "grades junior", "plate 3", "categories 101:同步课程,102:专题精讲", "click category 102",
                         "categories failed" }
        << QStringList { "categories?(654,1)", "gkc(654,1,0)", "gkc(654,1,102)" }
        << QStringList { "categories=0", "category=102" };
    QTest::newRow("a failed category answer off the featured plate changes nothing")
        << QStringList { "grades junior", "plate 3", "categories 101:同步课程", "plate 1", "categories failed" }
        << QStringList { "categories?(654,1)", "gkc(654,1,0)", "gkc(654,1,-1)" }
        << QStringList { "layout=compact 80", "category=-1" };

    // The learning stage.
    QTest::newRow("the pupil's stage picks the section; 3 and other values do nothing")
        << QStringList { "plate 3", "stage 2", "stage 1", "stage 3", "section 2", "section -1" }
        << QStringList { "stage(2)", "stage(1)" } << QStringList { "selected=小学", "stageBox=0" };
    QTest::newRow("the hidden stage box follows the section silently")
        << QStringList { "plate 3", "click section 1" } << QStringList { "stage(2)" } << QStringList { "stageBox=1" };
    QTest::newRow("the visible stage box: 初中 once")
        << QStringList { "plate 1", "combo 1", "section 0" } << QStringList { "stage(2)", "stage(1)" }
        << QStringList { "stageBox=1" };

    // The plate column.
    QTest::newRow("the column before any selection; plate sizes")
        << QStringList {} << QStringList {}
        << QStringList { "plate=3", "selectedPlate=none", "plates=1,2,3,4,5,8,9,14",
                         "plateSizes=3:116x36 14:116x36 1:116x36 4:116x36 5:116x36 2:116x56 9:116x56 8:116x56" };
    QTest::newRow("a plate without a button: the first visible one")
        << QStringList { "column 10", "column 17", "click plate 2", "click plate 2" }
        << QStringList { "plate(3)", "plate(3)", "plate(2)", "plate(2)" } << QStringList { "selectedPlate=2" };
    QTest::newRow("featured plate switched off: plate 14 comes first; never back")
        << QStringList { "jingpin 1", "jingpin", "jingpin 0", "jingpin 1", "column 3" } << QStringList { "plate(14)" }
        << QStringList { "plates=1,2,4,5,8,9,14", "plate=14" };
    QTest::newRow("junior plates hidden and shown; on a hidden window nothing changes")
        << QStringList { "junior hide", "column 14", "junior show", "hide", "junior hide", "show" }
        << QStringList { "plate(3)" } << QStringList { "plates=1,2,3,4,5,8,9,14", "plate=3" };
    QTest::newRow("a selection while the column is not on screen does nothing")
        << QStringList { "hide", "column 1", "show" } << QStringList {} << QStringList { "selectedPlate=none" };
}

void TestCatalogueBars::scripts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);
    QFETCH(QStringList, facts);
    for (const QString& step : steps) {
        run(step);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_events, events);
    for (const QString& expected : facts) {
        const QString name = expected.section(QLatin1Char('='), 0, 0);
        QCOMPARE(name + QLatin1Char('=') + fact(name), expected);
    }
}

void TestCatalogueBars::catalogue()
{
    const PlateCatalog catalog;
    for (int id : { 10, 17, 0, -1 })
        QVERIFY(catalog.getPlateMapById(id).isEmpty());
    QStringList withCategories;
    for (const auto& row : catalog.getPlateList()) {
        if (row.contains(QStringLiteral("isCategoryShow")))
            withCategories << row.value(QStringLiteral("plateId")) + '=' + row.value(QStringLiteral("isCategoryShow"));
    }
    QCOMPARE(withCategories, QStringList { "3=true" });
    QCOMPARE(catalog.getPlateMapById(14).value("url"), catalog.getPlateMapById(3).value("url"));
    QCOMPARE(catalog.getPlateMapById(5).value("url"), catalog.getPlateMapById(4).value("url"));
    QVERIFY(catalog.getPlateMapById(1).value("url").endsWith("view/sync/desktop_sync.html"));
    QStringList grades;
    for (const auto& row : catalog.getGradeList())
        grades << row.value(QStringLiteral("gradeId"));
    QCOMPARE(grades, (QStringList { "1", "2", "3", "4", "5", "6", "654", "7", "8", "9" }));

    MyPushButton button;
    button.adjustHeight(QStringLiteral("报纸\n"));
    QCOMPARE(button.height(), 56);
}

QTEST_MAIN(TestCatalogueBars)
#include "tst_cataloguebars.moc"
