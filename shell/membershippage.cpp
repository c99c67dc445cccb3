/*
 * Picks the road to the membership page by OS profile, and on the browser road asks for the link
 * before it blocks in a modal notice.
 */
#include "shell/membershippage.h"

#include "core/context/contexttask.h"
#include "shell/framekit/messagedialog.h"

bool MembershipPage::opensInsideClient()
{
    return ContextTask::osProfile() == QLatin1String("legacy-xp");
}

void MembershipPage::openInBrowser(QWidget* noticeParent)
{
    // The request goes out first: the browser may open while the notice is up.
    ContextTask::openWebUrl(ContextTask::userCenterBaseUrl() + QStringLiteral("view/vip/vip_rights.html"), true);
    auto* notice = new MessageDialog(noticeParent);
    notice->setFixedSize(460, 280);
    notice->wrapMainInfo();
    notice->setWindowTitle(QStringLiteral("提示信息"));
    notice->setTitle(QStringLiteral("提示信息"));
    notice->hideCancelButton();
    notice->setYesText(QStringLiteral("我知道了"));
    notice->setMainInfo(QStringLiteral("亲爱的用户，会员功能开通后需手动刷新客户端更新用户权限。"));
    notice->setSubInfo(QStringLiteral("温馨提示：会员功能到账户可能会有几分钟延迟，请耐心等待；锁屏模式请解除锁屏后操作。"));
    // exec() runs its own event loop, so other signals are still handled while the notice is up,
    // and returns when the box is closed.
    notice->exec();
}
