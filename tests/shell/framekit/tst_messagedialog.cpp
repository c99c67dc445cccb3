/*
 * Runs the message box modally and reads back its answer code, its reaction to the global bus and
 * its painted pixels. Since exec() holds the test until the box closes, the modal tests first
 * queue their click, key press or notification on a zero timer, which fires inside the loop that
 * exec() starts. The other tests never call exec(); they turn off delete-on-close so that the box
 * outlives its checks, and look at child labels or grabbed images instead.
 */
#include "shell/framekit/messagedialog.h"

#include "core/bus/globalobserver.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Counts the "EnableVlcPlayer" notifications, as the lesson window would receive them.
class VlcListener : public QObject
{
    Q_OBJECT
public:
    // The slot goes in as text through SLOT(), so the compiler does not notice when onEnable() is
    // renamed without this line.
    VlcListener() { globalObserver::instance()->attach(QStringLiteral("EnableVlcPlayer"), this, SLOT(onEnable())); }
    // Listeners live on the stack of one test run, so each must leave the bus before the next run
    // notifies it.
    ~VlcListener() override { globalObserver::instance()->detach(QStringLiteral("EnableVlcPlayer"), this); }
    int count = 0;
public slots:
    void onEnable() { ++count; }
};

// The bounding box of the pixels that differ from the body colour.
QRect inkOf(const QImage& image)
{
    // Starts empty, and uniting with an empty rectangle yields the other one, so an image of one
    // colour returns an empty result. Ink at (3, 4) and (7, 9) gives a box 5 wide and 6 high.
    QRect ink;
    // Pixel (1, 1) stands for the background: the image must be at least 2 x 2, and no glyph may
    // cover that pixel.
    const QRgb body = image.pixel(1, 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != body)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

}  // namespace

class TestMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void execReturnsTheAnswer_data();
    void execReturnsTheAnswer();
    void eyeCareTipClosesEveryOpenBox();
    void subInfoShowsOnlyWithText();
    void wrappedMainTextStartsTopLeft();
    void boxIsCentredOverParentWithSeeThroughShadow();
};

// The action is the object name of a button, or "escape" for the key. Only the yes button gives 1;
// every other way out gives 0. The notice rows have no cancel case because that button is hidden
// there and the test insists on a visible one.
void TestMessageDialog::execReturnsTheAnswer_data()
{
    QTest::addColumn<bool>("oneButton");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");

    QTest::newRow("yes") << false << "pushButton_yes" << 1;
    QTest::newRow("cancel") << false << "pushButton_cancel" << 0;
    QTest::newRow("close") << false << "pushButton_close" << 0;
    QTest::newRow("escape") << false << "escape" << 0;
    QTest::newRow("notice, yes") << true << "pushButton_yes" << 1;
    QTest::newRow("notice, close") << true << "pushButton_close" << 0;
    QTest::newRow("notice, escape") << true << "escape" << 0;
}

void TestMessageDialog::execReturnsTheAnswer()
{
    QFETCH(bool, oneButton);
    QFETCH(QString, action);
    QFETCH(int, result);

    VlcListener listener;
    QWidget parent;
    parent.setGeometry(0, 0, 800, 600);
    parent.show();
    // The test never deletes the box. The guarded pointer turns null when the box destroys itself,
    // which is checked once exec() has returned.
    QPointer<MessageDialog> box = new MessageDialog(&parent);
    box->setWindowTitle(QStringLiteral("提示信息"));
    box->setTitle(QStringLiteral("提示信息"));
    box->setMainInfo(QStringLiteral("下载失败,请稍后重试。"));
    box->setYesText(QStringLiteral("重试"));
    if (oneButton)
        box->hideCancelButton();
    else
        box->setCancelText(QStringLiteral("以后再说"));

    // Must be queued before exec(), which blocks. The pointer is captured by value, and the box as
    // context object drops the call if the box dies first.
    QTimer::singleShot(0, box, [box, action]() {
        QVERIFY(box->isVisible());
        if (action == QLatin1String("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        auto* button = box->findChild<QPushButton*>(action);
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    QCOMPARE(box->exec(), result);
    QVERIFY(box.isNull());
    // One closed box means one notification, whatever the answer was.
    QCOMPARE(listener.count, 1);
}

// Nests two modal loops: the first timer opens the inner box from within the outer exec(), the
// second sends the notification from within the inner exec(). One notification ends both, and the
// inner call returns first because it lies deeper on the stack.
void TestMessageDialog::eyeCareTipClosesEveryOpenBox()
{
    VlcListener listener;
    QWidget parent;
    parent.setGeometry(0, 0, 800, 600);
    parent.show();

    QStringList returns;
    // Starts at -1 so that an inner exec() that never returned cannot pass for a real count.
    int notificationsWhenInnerReturned = -1;
    QPointer<MessageDialog> outer = new MessageDialog(&parent);
    QPointer<MessageDialog> inner;
    outer->setTitle(QStringLiteral("提示信息"));
    // Capturing by reference works because outer->exec() keeps this function's locals alive while
    // both timers fire.
    QTimer::singleShot(0, &parent, [&]() {
        inner = new MessageDialog(&parent);
        inner->setTitle(QStringLiteral("提示信息"));
        QTimer::singleShot(0, &parent, [&]() {
            QVERIFY(outer && outer->isVisible());
            QVERIFY(inner && inner->isVisible());
            globalObserver::instance()->notify(QStringLiteral("EyeCareTip"));
        });
        returns << QStringLiteral("inner %1").arg(inner->exec());
        // Read between the two returns: 1 here and 2 at the end show that the outer box's
        // notification comes after the inner exec() is over.
        notificationsWhenInnerReturned = listener.count;
    });
    returns << QStringLiteral("outer %1").arg(outer->exec());

    QCOMPARE(returns, (QStringList{"inner 0", "outer 0"}));
    QCOMPARE(notificationsWhenInnerReturned, 1);
    QCOMPARE(listener.count, 2);
    QVERIFY(outer.isNull());
    QVERIFY(inner.isNull());

    // Both boxes left the bus with their lives.
    globalObserver::instance()->notify(QStringLiteral("EyeCareTip"));
    QCOMPARE(listener.count, 2);
}

void TestMessageDialog::subInfoShowsOnlyWithText()
{
    MessageDialog box;
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* sub = box.findChild<QLabel*>(QStringLiteral("label_subInfo"));
    QVERIFY(sub);
    // The box is never shown, so isVisible() would be false in any case; isHidden() tells whether
    // the label itself was hidden.
    QVERIFY(sub->isHidden());
    box.setSubInfo(QStringLiteral("会员权益需重新启动客户端后生效"));
    QVERIFY(!sub->isHidden());
    box.setSubInfo(QString());
    QVERIFY(sub->isHidden());
    box.setSubInfo(QStringLiteral("再次显示"));
    QVERIFY(!sub->isHidden());
}

void TestMessageDialog::wrappedMainTextStartsTopLeft()
{
    QWidget parent;
    parent.setGeometry(0, 0, 800, 600);
    auto* plain = new MessageDialog(&parent);
    plain->setAttribute(Qt::WA_DeleteOnClose, false);
    plain->setMainInfo(QStringLiteral("短"));
    plain->show();
    auto* wrapped = new MessageDialog(&parent);
    wrapped->setAttribute(Qt::WA_DeleteOnClose, false);
    wrapped->setFixedSize(460, 280);
    // Sixty characters without a space, so the lines have to break between characters.
    wrapped->setMainInfo(QString(60, QChar(0x5b66)));
    wrapped->wrapMainInfo();
    wrapped->show();
    QVERIFY(QTest::qWaitForWindowExposed(plain));
    QVERIFY(QTest::qWaitForWindowExposed(wrapped));

    auto* plainLabel = plain->findChild<QLabel*>(QStringLiteral("label_mainInfo"));
    auto* wrappedLabel = wrapped->findChild<QLabel*>(QStringLiteral("label_mainInfo"));
    const QRect plainInk = inkOf(plainLabel->grab().toImage());
    const QRect wrappedInk = inkOf(wrappedLabel->grab().toImage());
    QVERIFY(!plainInk.isEmpty());
    QVERIFY(!wrappedInk.isEmpty());
    // Centred: the single character sits in the middle of the label.
    QVERIFY(qAbs(plainInk.center().x() - plainLabel->width() / 2) <= 3);
    QVERIFY(qAbs(plainInk.center().y() - plainLabel->height() / 2) <= 3);
    // Wrapped: several lines, beginning at the label's top-left corner, inside its width.
    QVERIFY(wrappedInk.left() <= 3);
    QVERIFY(wrappedInk.top() <= 6);
    QVERIFY(wrappedInk.right() < wrappedLabel->width());
    // Two lines of ink fit into two font heights, so passing takes at least a third line.
    QVERIFY(wrappedInk.height() > 2 * QFontMetrics(wrappedLabel->font()).height());
}

void TestMessageDialog::boxIsCentredOverParentWithSeeThroughShadow()
{
    QWidget parent;
    parent.setGeometry(40, 30, 700, 500);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto* box = new MessageDialog(&parent);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setTitle(QStringLiteral("提示信息"));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(box->size(), QSize(460, 260));
    // Centred within the few pixels of the parent's window frame.
    const QPoint offset = box->frameGeometry().center() - parent.frameGeometry().center();
    QVERIFY(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3);

    const QImage image = box->grab().toImage();
    // Three samples from the edge inwards: the corner is fully clear, the left margin is partly
    // transparent, and the body has its solid colour.
    QCOMPARE(image.pixelColor(230, 200), QColor(38, 43, 48));
    const int shadow = qAlpha(image.pixel(5, 130));
    QVERIFY(shadow > 0 && shadow < 255);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    delete box;
}

QTEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"
