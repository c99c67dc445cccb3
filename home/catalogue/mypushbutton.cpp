#include "home/catalogue/mypushbutton.h"

#include <QFont>

namespace {

const char* const kPlainLook =
    "QPushButton{background-color:transparent;color:#FFFFFF;border:none}QPushButton:hover{color:#2FB3FF;border:none}"
    "QPushButton:pressed{border:none}";
const char* const kSelectedLook =
    "QPushButton{background-color:#2FB3FF;color:#FFFFFF;border:none}"
    "QPushButton:hover{background-color:#2FB3FF;color:#FFFFFF;border:none}"
    "QPushButton:pressed{background-color:#2FB3FF;color:#FFFFFF;border:none}";
const char* const kSelectedCurvedLook =
    "QPushButton{background-color:#2FB3FF;color:#FFFFFF;border:none;border-radius:6px;}"
    "QPushButton:hover{background-color:#2FB3FF;color:#FFFFFF;border:none;border-radius:6px;}"
    "QPushButton:pressed{background-color:#2FB3FF;color:#FFFFFF;border:none;border-radius:6px;}";

}  // namespace

MyPushButton::MyPushButton(QWidget* parent)
    : QPushButton(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(60, 20);
    setDefault(false);
    setAutoDefault(false);
    QFont font(QStringLiteral("Microsoft YaHei"), 9);
    font.setWeight(QFont::Normal);
    setFont(font);
    setStyleSheet(QStringLiteral("QPushButton{background-color:transparent;color:#FFFFFF;border:none}"
                                 "QPushButton:hover{color:#2FB3FF}QPushButton:pressed{border:none}"));
}

void MyPushButton::setSelected(bool selected)
{
    const char* look = !selected ? kPlainLook : (m_curved ? kSelectedCurvedLook : kSelectedLook);
    setStyleSheet(QString::fromLatin1(look));
}

void MyPushButton::adjustHeight(const QString& text)
{
    setFixedHeight(20 * text.split(QLatin1Char('\n')).size() + 16);
}
