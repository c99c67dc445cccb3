/*
 * Builds a grid with one row per title-bar type: a rich-text caption on the left and a live bar of
 * that type on the right. The loop index serves as row number, caption number, index into the text
 * table and type handed to the bar, so these four have to stay in step.
 */
#include "bench/framekit/titlebargallery.h"

#include "shell/framekit/mytitlebar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

struct LayoutInfo
{
    const char* name;
    const char* use;
};

// Entry n describes type n, so the order must follow the type values of MyTitleBar and the loop's
// eight rows need eight entries.
const LayoutInfo kLayouts[] = {
    {"TitleMinClose", "最小化与关闭"},
    {"TitleWindowButtons", "窗口按钮"},
    {"TitleCloseOnly", "对话框"},
    {"TitleToolButtons", "工具按钮"},
    {"TitleLockButtons", "锁屏按钮"},
    {"TitleMainLocked", "家长锁定中的主窗口"},
    {"TitleMain", "主窗口"},
    {"TitleLogin", "登录窗口"},
};

}  // namespace

TitleBarGallery::TitleBarGallery(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);

    for (int type = 0; type < 8; ++type) {
        auto* caption = new QLabel(this);
        caption->setFixedWidth(200);
        caption->setTextFormat(Qt::RichText);
        // The names are plain Latin-1, while the uses are Chinese and must be decoded as UTF-8.
        // Filling %2 and %3 in one arg() call keeps either text from being scanned for markers.
        caption->setText(QStringLiteral("<span style='color:#2FB3FF;font-size:13pt'>%1</span>"
                                        "&nbsp;&nbsp;<span style='color:white'>%2</span><br>"
                                        "<span style='color:#9AA0A6'>%3</span>")
                             .arg(type)
                             .arg(QLatin1String(kLayouts[type].name), QString::fromUtf8(kLayouts[type].use)));

        // The bar fills its holder: it keeps the holder's width minus its width margin (0).
        auto* holder = new QWidget(this);
        // The two main-window layouts get a 60-pixel row and a selected tab; the others get 40
        // pixels.
        const bool mainLayout = type == MyTitleBar::TitleMainLocked || type == MyTitleBar::TitleMain;
        holder->setFixedHeight(mainLayout ? 60 : 40);
        auto* bar = new MyTitleBar(holder);
        bar->setFixedHeight(holder->height());
        bar->setBackgroundColor(52, 58, 64, 255);
        bar->setTitleBarType(type);
        bar->setDragEnabled(false);
        if (type == MyTitleBar::TitleMain)
            bar->setBottomLine(true);
        if (mainLayout)
            bar->selectTab(type == MyTitleBar::TitleMain ? 0 : 2);
        m_bars << bar;

        grid->addWidget(caption, type, 0, Qt::AlignVCenter);
        grid->addWidget(holder, type, 1);
    }
}
