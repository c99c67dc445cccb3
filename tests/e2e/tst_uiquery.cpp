// The end-to-end driver's questions over a small widget tree: which widget a path names (object
// names, texts, visible before hidden, near before deep), what a description says, the cells of
// item views in order, and elements of a web page found by CSS selectors (live state included).

#include "tests/e2e/driver/uiquery.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

class TestUiQuery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paths_data();
    void paths();
    void description();
    void cellsInRowOrder();
    void webElements();
    void unknownQuestion();

private:
    QWidget* m_top = nullptr;
};

void TestUiQuery::init()
{
    // Top
    //   title (QLabel "你好")
    //   box
    //     go (hidden, "Go")   deep (QLabel "Go")
    //   go (visible, "Go")    plain (QPushButton "开始")
    m_top = new QWidget;
    m_top->setObjectName(QStringLiteral("Top"));
    auto* layout = new QVBoxLayout(m_top);
    auto* title = new QLabel(QStringLiteral("你好"), m_top);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto* box = new QWidget(m_top);
    box->setObjectName(QStringLiteral("box"));
    auto* inner = new QVBoxLayout(box);
    auto* hiddenGo = new QPushButton(QStringLiteral("Go"), box);
    hiddenGo->setObjectName(QStringLiteral("go"));
    hiddenGo->setToolTip(QStringLiteral("hidden"));
    hiddenGo->hide();
    auto* deep = new QLabel(QStringLiteral("Go"), box);
    deep->setObjectName(QStringLiteral("deep"));
    inner->addWidget(deep);
    layout->addWidget(box);
    auto* go = new QPushButton(QStringLiteral("Go"), m_top);
    go->setObjectName(QStringLiteral("go"));
    go->setToolTip(QStringLiteral("shown"));
    layout->addWidget(go);
    auto* plain = new QPushButton(QStringLiteral("开始"), m_top);
    plain->setObjectName(QStringLiteral("plain"));
    plain->setCheckable(true);
    plain->setChecked(true);
    plain->setEnabled(false);
    layout->addWidget(plain);
    m_top->move(40, 30);
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top));
}

void TestUiQuery::cleanup()
{
    delete m_top;
    m_top = nullptr;
}

void TestUiQuery::paths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("objectName");   // empty: none found
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("top-level alone") << "Top" << "Top" << "";
    QTest::newRow("child by name") << "Top/title" << "title" << "";
    QTest::newRow("by name and text") << "Top/*[你好]" << "title" << "";
    QTest::newRow("a visible match before a hidden one") << "Top/go" << "go" << "shown";
    QTest::newRow("a hidden match when it is the only one") << "Top/box/go" << "go" << "hidden";
    QTest::newRow("near before deep, then visible") << "Top/*[Go]" << "go" << "shown";
    QTest::newRow("text must be whole") << "Top/*[G]" << "" << "";
    QTest::newRow("name and text both") << "Top/deep[Go]" << "deep" << "";
    QTest::newRow("by tool tip") << "Top/*{hidden}" << "go" << "hidden";
    QTest::newRow("name and tool tip both") << "Top/go{shown}" << "go" << "shown";
    QTest::newRow("tool tip must be whole") << "Top/*{show}" << "" << "";
    QTest::newRow("unknown child") << "Top/none" << "" << "";
    QTest::newRow("unknown top-level") << "Nobody/title" << "" << "";
    QTest::newRow("empty path") << "" << "" << "";
    QTest::newRow("slashes around") << "/Top/box/deep/" << "deep" << "";
}

void TestUiQuery::paths()
{
    QFETCH(QString, path);
    QFETCH(QString, objectName);
    QFETCH(QString, toolTip);
    const QJsonValue found = UiQuery::widget(path);
    if (objectName.isEmpty()) {
        QVERIFY(found.isNull());
        return;
    }
    QCOMPARE(found.toObject().value(QStringLiteral("objectName")).toString(), objectName);
    QCOMPARE(found.toObject().value(QStringLiteral("toolTip")).toString(), toolTip);
}

void TestUiQuery::description()
{
    const QJsonObject plain = UiQuery::widget(QStringLiteral("Top/plain")).toObject();
    QCOMPARE(plain.value(QStringLiteral("class")).toString(), QStringLiteral("QPushButton"));
    QCOMPARE(plain.value(QStringLiteral("text")).toString(), QStringLiteral("开始"));
    QCOMPARE(plain.value(QStringLiteral("checked")).toBool(), true);
    QCOMPARE(plain.value(QStringLiteral("enabled")).toBool(), false);
    QCOMPARE(plain.value(QStringLiteral("visible")).toBool(), true);
    // Global coordinates: the widget's own place on the screen.
    const QWidget* button = m_top->findChild<QPushButton*>(QStringLiteral("plain"));
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    QCOMPARE(plain.value(QStringLiteral("rect")).toArray(),
             (QJsonArray{at.x(), at.y(), button->width(), button->height()}));
    QCOMPARE(UiQuery::widget(QStringLiteral("Top/box/go")).toObject().value(QStringLiteral("visible")).toBool(),
             false);
    // With the texts inside, in the order of the tree: the hidden button is listed as hidden.
    const QJsonArray texts = UiQuery::widget(QStringLiteral("Top/box"), true).toObject()
                                 .value(QStringLiteral("texts")).toArray();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0).toObject().value(QStringLiteral("visible")).toBool(), false);
    QCOMPARE(texts.at(1).toObject().value(QStringLiteral("objectName")).toString(), QStringLiteral("deep"));
    QVERIFY(!plain.contains(QStringLiteral("texts")));
    // Windows: the top-level widget with its frame-less geometry.
    bool listed = false;
    for (const QJsonValue& window : UiQuery::windows().toArray())
        listed = listed || window.toObject().value(QStringLiteral("objectName")).toString() == QLatin1String("Top");
    QVERIFY(listed);
}

void TestUiQuery::cellsInRowOrder()
{
    auto* list = new QListWidget(m_top);
    list->setObjectName(QStringLiteral("list"));
    m_top->layout()->addWidget(list);
    for (const char* name : {"第一课", "第二课"}) {
        auto* item = new QListWidgetItem(list);
        auto* cell = new QWidget;
        auto* row = new QVBoxLayout(cell);
        row->addWidget(new QLabel(QString::fromUtf8(name), cell));
        row->addWidget(new QCheckBox(QStringLiteral("选择"), cell));
        item->setSizeHint(QSize(100, 60));
        list->setItemWidget(item, cell);
    }
    new QListWidgetItem(QStringLiteral("纯文本"), list);
    auto* table = new QTableWidget(1, 2, m_top);
    table->setObjectName(QStringLiteral("table"));
    m_top->layout()->addWidget(table);
    table->setCellWidget(0, 1, new QLabel(QStringLiteral("右")));
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("左")));
    QApplication::processEvents();

    const QJsonArray rows = UiQuery::items(QStringLiteral("Top/list")).toArray();
    QCOMPARE(rows.size(), 3);
    const QJsonArray firstTexts = rows.at(0).toObject().value(QStringLiteral("widget")).toObject()
                                      .value(QStringLiteral("texts")).toArray();
    QCOMPARE(firstTexts.size(), 2);
    QCOMPARE(firstTexts.at(0).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("第一课"));
    QCOMPARE(firstTexts.at(1).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("选择"));
    QCOMPARE(rows.at(1).toObject().value(QStringLiteral("widget")).toObject().value(QStringLiteral("texts"))
                 .toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("第二课"));
    QVERIFY(rows.at(2).toObject().value(QStringLiteral("widget")).isNull());
    QCOMPARE(rows.at(2).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("纯文本"));

    const QJsonArray cells = UiQuery::items(QStringLiteral("Top/table")).toArray();
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells.at(0).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("左"));
    QCOMPARE(cells.at(1).toObject().value(QStringLiteral("column")).toInt(), 1);
    QCOMPARE(cells.at(1).toObject().value(QStringLiteral("widget")).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("右"));
    QVERIFY(UiQuery::items(QStringLiteral("Top/title")).isNull());
}

void TestUiQuery::webElements()
{
    auto* view = new QWebView(m_top);
    view->setObjectName(QStringLiteral("web"));
    view->setFixedSize(400, 300);
    m_top->layout()->addWidget(view);
    QSignalSpy loaded(view, &QWebView::loadFinished);
    view->setHtml(QStringLiteral("<html><body style='margin:0'><div style='height:40px'></div>"
                                 "<button id='b' style='width:80px;height:20px'>登 录</button>"
                                 "<input id='c' type='checkbox'></body></html>"));
    QTRY_VERIFY(!loaded.isEmpty());
    QApplication::processEvents();

    const QJsonObject button = UiQuery::webElement(QStringLiteral("Top"), QStringLiteral("#b")).toObject();
    QCOMPARE(button.value(QStringLiteral("text")).toString(), QStringLiteral("登 录"));
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    const QJsonArray rect = button.value(QStringLiteral("rect")).toArray();
    QCOMPARE(rect.at(0).toInt(), origin.x());
    QCOMPARE(rect.at(1).toInt(), origin.y() + 40);
    QCOMPARE(rect.at(2).toInt(), 80);
    QVERIFY(UiQuery::webElement(QStringLiteral("Top/web"), QStringLiteral("#none")).isNull());
    QVERIFY(UiQuery::webElement(QStringLiteral("Top/title"), QStringLiteral("#b")).isNull());
    // A selector reads the page's live state: the box ticked after loading matches ":checked".
    QVERIFY(UiQuery::webElement(QStringLiteral("Top/web"), QStringLiteral("#c:checked")).isNull());
    view->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('c').checked = true"));
    QVERIFY(!UiQuery::webElement(QStringLiteral("Top/web"), QStringLiteral("#c:checked")).isNull());
}

void TestUiQuery::unknownQuestion()
{
    const QJsonObject answer = UiQuery::answer(QJsonObject{{QStringLiteral("op"), QStringLiteral("click")}});
    QCOMPARE(answer.value(QStringLiteral("ok")).toBool(), false);
    QVERIFY(!answer.value(QStringLiteral("error")).toString().isEmpty());
    const QJsonObject found = UiQuery::answer(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                                          {QStringLiteral("path"), QStringLiteral("Top/title")}});
    QCOMPARE(found.value(QStringLiteral("ok")).toBool(), true);
    QCOMPARE(found.value(QStringLiteral("result")).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("你好"));
}

QTEST_MAIN(TestUiQuery)
#include "tst_uiquery.moc"
