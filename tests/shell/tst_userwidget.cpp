// The user card: filled from the stand-in's profile (the avatar fetched from its picture host),
// texts from the service shown as text, a long school name cut with the whole name in the tool
// tip, the default photo for an avatar that cannot be had, and the membership button by OS
// profile.

#include "core/context/contexttask.h"
#include "shell/userwidget.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/shell/support/shellcontext.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Returns a copy of the label's picture as a QImage, because images can be compared pixel by pixel
// with == and pixmaps cannot.
QImage photoOf(const UserWidget& card)
{
    return card.photoLabel()->pixmap(Qt::ReturnByValue).toImage();
}

// The picture in its own size. The fallback test compares it as it is, the profile test scales it
// to 75 x 75 first.
QImage defaultPhoto()
{
    return QPixmap(QStringLiteral(":/new/icon/image/defaultphotosquare.png")).toImage();
}

}  // namespace

class TestUserWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void profileFromTheStandIn();
    void textsAreText();
    void avatarFallback_data();
    void avatarFallback();
    void placedUnderThePhoto();
    void membership_data();
    void membership();

private:
    TempHome m_home;
    QTemporaryDir m_appDir;
    // One scope serves the whole class: it is set once in initTestCase, and the avatar rows build
    // their addresses from it.
    QString m_scope;
};

void TestUserWidget::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(StandIn::shared().isAvailable());
    // QSignalSpy stores the arguments of finished() as QVariants, which needs the reply pointer
    // type to be registered.
    qRegisterMetaType<QNetworkReply*>();
    QVERIFY(ShellContext::start(m_appDir.path()));
    m_scope = StandIn::uniqueScope(QStringLiteral("usercard"));
    ShellContext::useScope(m_scope);
}

void TestUserWidget::cleanupTestCase()
{
    ShellContext::signOut();
}

void TestUserWidget::profileFromTheStandIn()
{
    QVERIFY(ShellContext::signIn(QStringLiteral("13800000004"), QStringLiteral("sunny-day")));
    QWidget mainWindow;
    mainWindow.resize(1320, 720);
    UserWidget card(&mainWindow);
    // Connected before loadUserInfo is called, so that the card cannot miss the signal that fills
    // it.
    connect(ContextTask::instance(), &ContextTask::sigUserInfo, &card, &UserWidget::slotUserInfo);
    // Every avatar reply is deleted once it has been read.
    auto* loader = card.findChild<QNetworkAccessManager*>();
    QList<QPointer<QNetworkReply>> replies;
    // A QPointer turns null when its reply is destroyed, which lets the test see the deletion
    // without touching a dead object.
    connect(loader, &QNetworkAccessManager::finished, this, [&replies](QNetworkReply* reply) { replies << reply; });

    QCOMPARE(ContextTask::loadUserInfo(true), QStringLiteral("52017"));
    QTRY_COMPARE(card.nameLabel()->text(), QStringLiteral("林晓雨"));
    QCOMPARE(card.gradeLabel()->text(), QStringLiteral("九年级"));
    const QString school = QStringLiteral("北京市海淀区第一实验中学（东校区）初中部");
    // The label ends in one ellipsis character, U+2026. With that character chopped off, the rest
    // must be the beginning of the full name, so the text was cut at its end and not altered.
    QVERIFY(card.schoolLabel()->text().endsWith(QChar(0x2026)));
    QVERIFY(school.startsWith(card.schoolLabel()->text().chopped(1)));
    // The expected tool tip is the whole name escaped as rich text, since a tool tip would
    // otherwise interpret markup it contains.
    QCOMPARE(card.schoolLabel()->toolTip(), Qt::convertFromPlainText(school, Qt::WhiteSpaceNormal));

    // The stand-in's avatar, 120 x 120, fitted into 75 x 75.
    QTRY_COMPARE(replies.size(), 1);
    // The size is awaited before this line because first() must not be called on an empty list.
    QTRY_VERIFY(replies.first().isNull());
    const QImage photo = photoOf(card);
    QCOMPARE(photo.size(), QSize(75, 75));
    // The size alone would not tell the avatar from a default photo scaled to the same 75 x 75, so
    // the contents must differ too.
    QVERIFY(photo != defaultPhoto().scaled(75, 75));
    const QList<QStringList> asked = ShellContext::requestParams(m_scope, QStringLiteral("/pictures/avatar/52017.png"));
    QCOMPARE(asked.size(), 1);
    ShellContext::signOut();
}

void TestUserWidget::textsAreText()
{
    QWidget mainWindow;
    UserWidget card(&mainWindow);
    // Markup in a name, with an image that points to a local file. As plain text it has to show up
    // character by character, and nothing may be loaded for it.
    const QString markup = QStringLiteral("<b>小明</b><img src=\"file:///etc/passwd\">");
    card.slotUserInfo(true, {{QStringLiteral("realname"), markup},
                             {QStringLiteral("gradeName"), QStringLiteral("<i>八年级</i>")},
                             {QStringLiteral("schoolNameText"), QStringLiteral("<a href=\"x\">一中</a>")}});
    for (QLabel* label : {card.nameLabel(), card.gradeLabel(), card.schoolLabel()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(card.nameLabel()->text(), markup);
    QCOMPARE(card.gradeLabel()->text(), QStringLiteral("<i>八年级</i>"));
    // A tool tip has no text format to ask for. Reading it as HTML and turning it back into plain
    // text gives the original string only if its markup was escaped.
    QTextDocument tip;
    tip.setHtml(card.schoolLabel()->toolTip());
    QCOMPARE(tip.toPlainText(), QStringLiteral("<a href=\"x\">一中</a>"));

    // Keys missing from a reply empty their labels.
    card.slotUserInfo(false, {});
    for (QLabel* label : {card.nameLabel(), card.gradeLabel(), card.schoolLabel()})
        QCOMPARE(label->text(), QString());
    QCOMPARE(card.schoolLabel()->toolTip(), QString());
}

void TestUserWidget::avatarFallback_data()
{
    QTest::addColumn<QString>("avatar");   // a path of the stand-in's scope, or an address as it stands
    QTest::newRow("no avatar") << "";
    // This address begins with a colon, not a slash, so it reaches the card unchanged, as does the
    // empty one above.
    QTest::newRow("the built-in default the reply carries") << ":/new/icon/image/defaultphoto.png";
    QTest::newRow("not a picture") << "/static/hello.txt";
    QTest::newRow("not found") << "/pictures/market/missing.jpg";
}

void TestUserWidget::avatarFallback()
{
    QFETCH(QString, avatar);
    // For example "/static/hello.txt" becomes the API base of the scope followed by
    // "/static/hello.txt".
    if (avatar.startsWith(QLatin1Char('/')))
        avatar = StandIn::shared().apiBase(m_scope) + avatar;
    QWidget mainWindow;
    UserWidget card(&mainWindow);
    auto* loader = card.findChild<QNetworkAccessManager*>();
    QSignalSpy finished(loader, &QNetworkAccessManager::finished);
    card.slotUserInfo(true, {{QStringLiteral("viewAvatar"), avatar}});
    // Each row must end in exactly one finished signal, even the empty address and the resource
    // path, which no server answers. The photo is checked only after that, when the outcome of the
    // load is known.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(photoOf(card), defaultPhoto());
}

void TestUserWidget::placedUnderThePhoto()
{
    QWidget mainWindow;
    mainWindow.resize(1400, 800);
    UserWidget card(&mainWindow);
    card.hide();
    card.showUserWidget();
    // The card keeps 10 pixels from the right edge: x = 1400 - 340 - 10 = 1050, and 1050 + 340 =
    // 1390.
    QCOMPARE(card.geometry(), QRect(1400 - 340 - 10, 62, 340, 135));
    // The main window is never shown here, so isVisible() would be false; isVisibleTo() tells
    // whether the card would appear together with its window.
    QVERIFY(card.isVisibleTo(&mainWindow));
}

void TestUserWidget::membership_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("inside");
    QTest::newRow("modern: the browser and the notice") << "modern" << false;
    QTest::newRow("legacy: the browser and the notice") << "legacy" << false;
    QTest::newRow("legacy-xp: inside the client") << "legacy-xp" << true;
}

void TestUserWidget::membership()
{
    QFETCH(QString, profile);
    QFETCH(bool, inside);

    // Set before the card is created and put back to "modern" at the end, because the profile
    // outlives the test function.
    ShellContext::setOsProfile(profile);
    QWidget mainWindow;
    mainWindow.show();
    UserWidget card(&mainWindow);
    QSignalSpy vip(&card, &UserWidget::signalVipClicked);
    QSignalSpy web(ContextTask::instance(), &ContextTask::sigOpenWebUrl);
    BoxAnswerer answerer;
    // The answer is queued before the click, as the box may open while click() is still running.
    answerer.queue(BoxAnswerer::Yes);
    card.vipButton()->click();
    QVERIFY(ShellContext::settle());
    // The two ways exclude each other: inside the client the card emits signalVipClicked with no
    // box and no link, otherwise there is one box and one sigOpenWebUrl.
    QCOMPARE(vip.count(), inside ? 1 : 0);
    QCOMPARE(answerer.count(), inside ? 0 : 1);
    QCOMPARE(web.count(), inside ? 0 : 1);
    if (!inside) {
        // The link is the second argument of the signal.
        const QUrl link(web.first().at(1).toString());
        QCOMPARE(link.toString(), ContextTask::userCenterBaseUrl() + QStringLiteral("view/vip/vip_rights.html"));
        const BoxAnswerer::Box box = answerer.seen().first();
        QCOMPARE(box.windowTitle, QStringLiteral("提示信息"));
        QCOMPARE(box.subText, QStringLiteral("温馨提示：会员功能到账户可能会有几分钟延迟，请耐心等待；锁屏模式请解除锁屏后操作。"));
    }
    // The lesson window's and the learning page's wish goes the same way.
    answerer.queue(BoxAnswerer::Yes);
    card.slotOpenMemberClicked();
    QVERIFY(ShellContext::settle());
    // The spies count on from the click above, so a second request by the same way makes 2, and
    // the other way stays at 0.
    QCOMPARE(vip.count(), inside ? 2 : 0);
    QCOMPARE(web.count(), inside ? 0 : 2);
    ShellContext::setOsProfile(QStringLiteral("modern"));
}

QTEST_MAIN(TestUserWidget)

#include "tst_userwidget.moc"
