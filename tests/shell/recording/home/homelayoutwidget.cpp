/*
 * Records what is asked of the home tab instead of showing a page: calls and received signals
 * become lines of text in RoutingLog, with arguments where they have them. The two getters log
 * nothing and answer from the static state.
 */
#include "home/homelayoutwidget.h"

#include "tests/shell/recording/routinglog.h"

// One state for all instances; what is put in stays until it is overwritten.
HomeLayoutWidget::State HomeLayoutWidget::state;

namespace {
void note(const QString& call)
{
    RoutingLog::note(QStringLiteral("HomeLayoutWidget::") + call);
}
}  // namespace

HomeLayoutWidget::HomeLayoutWidget(QWidget* parent)
    : QWidget(parent)
{
    // The main window's relays into the tab.
    connect(this, &HomeLayoutWidget::sigLoadMyBuyWeb, this, [] { note(QStringLiteral("sigLoadMyBuyWeb()")); });
    connect(this, &HomeLayoutWidget::sigWebPlayerPause, this, [] { note(QStringLiteral("sigWebPlayerPause()")); });
    connect(this, &HomeLayoutWidget::sigReloadQRcode, this, [] { note(QStringLiteral("sigReloadQRcode()")); });
    // Of the map only the realname entry is logged; without that key the line ends in
    // sigUserInfo().
    connect(this, &HomeLayoutWidget::sigUserInfo, this,
            [](bool, QMap<QString, QString> info) { note(QStringLiteral("sigUserInfo(%1)").arg(info.value("realname"))); });
    // The flag is logged as a number, so true gives 1 in front of the address.
    connect(this, &HomeLayoutWidget::sigOpenWebViewUrl, this,
            [](bool ok, QString url) { note(QStringLiteral("sigOpenWebViewUrl(%1,%2)").arg(ok).arg(url)); });
}

void HomeLayoutWidget::loadHomePage()
{
    note(QStringLiteral("loadHomePage()"));
}

// Plate 3 and course 12 are logged as HomeLayoutWidget::openCourseDetails(3,12).
void HomeLayoutWidget::openCourseDetails(int plateId, int courseId)
{
    note(QStringLiteral("openCourseDetails(%1,%2)").arg(plateId).arg(courseId));
}

void HomeLayoutWidget::setUserId(QString userId)
{
    note(QStringLiteral("setUserId(%1)").arg(userId));
}

void HomeLayoutWidget::setVersion(QString version)
{
    note(QStringLiteral("setVersion(%1)").arg(version));
}

QStringList HomeLayoutWidget::getCourseList() const
{
    return state.courseList;
}

QStringList HomeLayoutWidget::getUserBrowseRecord() const
{
    return state.browseRecord;
}

void HomeLayoutWidget::updateCourseList(QString courseId)
{
    note(QStringLiteral("updateCourseList(%1)").arg(courseId));
}

void HomeLayoutWidget::slotSearchStart(QString text)
{
    note(QStringLiteral("slotSearchStart(%1)").arg(text));
}

void HomeLayoutWidget::slotButtonUpdateClicked()
{
    note(QStringLiteral("slotButtonUpdateClicked()"));
}
