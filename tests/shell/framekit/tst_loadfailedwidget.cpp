// The load-failed page: its picture and texts, and the reload button that reports every click
// once and changes nothing on the page.

#include "shell/framekit/loadfailedwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The tests find the page's parts by object name, so those names are part of what is checked:
// after a rename findChild() returns null.
class TestLoadFailedWidget : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void eachClickReportsOnce();
};

void TestLoadFailedWidget::form()
{
    LoadFailedWidget page;
    QCOMPARE(page.objectName(), QStringLiteral("LoadFailedWidget"));
    QCOMPARE(page.size(), QSize(359, 410));
    auto* picture = page.findChild<QLabel*>(QStringLiteral("label_image"));
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(315, 250));
    const QImage drawn = picture->pixmap(Qt::ReturnByValue).toImage();
    // The picture has exactly the size of its label, so it is shown unscaled.
    QCOMPARE(drawn.size(), QSize(315, 250));
    // A clear corner and a solid centre, at (315 / 2, 250 / 2) = (157, 125), show that the picture
    // was really loaded and kept its transparency.
    QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(drawn.pixel(157, 125)), 255);
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("label_info"))->text(), QStringLiteral("当前网络环境差请重新加载"));
    auto* button = page.findChild<QPushButton*>(QStringLiteral("pushButton_load"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("重新加载"));
    QCOMPARE(button->size(), QSize(75, 30));
}

void TestLoadFailedWidget::eachClickReportsOnce()
{
    LoadFailedWidget page;
    page.show();
    // The spy's count adds up over both clicks, hence 1 and then 2. A signal connected twice
    // inside the page would already give 2 after the first click.
    QSignalSpy reload(&page, &LoadFailedWidget::sigReloadClicked);
    auto* button = page.findChild<QPushButton*>(QStringLiteral("pushButton_load"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(reload.count(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(reload.count(), 2);
    // Hiding the page is its owner's business.
    QVERIFY(page.isVisible() && button->isVisible());
}

QTEST_MAIN(TestLoadFailedWidget)
#include "tst_loadfailedwidget.moc"
