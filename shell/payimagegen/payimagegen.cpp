// Build step: paints the pictures of the payment dialog (the two code panels, the expiry overlay
// and the two result pictures) into the resource folder the shell library compiles in.

#include "shell/framekit/imagegen/paintkit.h"
#include "shell/framekit/imagegen/picturegenerator.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kWeChatGreen(7, 193, 96);
const QColor kAlipayBlue(22, 119, 255);
const QColor kAccent(45, 183, 255);
const QColor kWaiting(255, 159, 67);

// Two speech bubbles with eyes, the sign of the WeChat panel.
void drawChatSign(QPainter& p, const QPointF& at)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(at.x(), at.y(), 17, 14));
    p.drawEllipse(QRectF(at.x() + 9, at.y() + 6, 15, 12));
    p.setBrush(kWeChatGreen);
    p.drawEllipse(QPointF(at.x() + 5.5, at.y() + 6), 1.4, 1.4);
    p.drawEllipse(QPointF(at.x() + 11, at.y() + 6), 1.4, 1.4);
    p.setBrush(QColor(230, 246, 237));
    p.drawEllipse(QRectF(at.x() + 10.5, at.y() + 7.5, 12, 9));
    p.setBrush(kWeChatGreen);
    p.drawEllipse(QPointF(at.x() + 14, at.y() + 11.5), 1.2, 1.2);
    p.drawEllipse(QPointF(at.x() + 19, at.y() + 11.5), 1.2, 1.2);
}

// A rounded "支" mark, the sign of the Alipay panel.
void drawAlipaySign(QPainter& p, const QPointF& at)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(at.x(), at.y(), 22, 22), 5, 5);
    p.setPen(kAlipayBlue);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(at.x(), at.y(), 22, 22), Qt::AlignCenter, QStringLiteral("支"));
}

// A code panel (181 x 210): a white card whose coloured head carries the pay service's sign and
// name; the code is laid at (10, 40), 160 x 160.
QImage panel(const QColor& head, const QString& name, bool weChat)
{
    QImage image = PaintKit::canvas(181, 210);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(0.5, 0.5, 180, 209), 8, 8);
    p.fillPath(card, Qt::white);
    // The head: rounded at the top, square where it meets the white body.
    QPainterPath band;
    band.setFillRule(Qt::WindingFill);
    band.addRoundedRect(QRectF(0.5, 0.5, 180, 32), 8, 8);
    band.addRect(QRectF(0.5, 16, 180, 16.5));
    p.fillPath(band.simplified(), head);
    if (weChat)
        drawChatSign(p, QPointF(44, 6));
    else
        drawAlipaySign(p, QPointF(46, 5));
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(74, 1, 100, 31), Qt::AlignLeft | Qt::AlignVCenter, name);
    return image;
}

// The expiry overlay over the whole code page (460 x 442): the page dimmed, and a refresh sign
// under the place of the expiry text.
QImage reloadOverlay()
{
    QImage image = PaintKit::canvas(460, 442);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, 460, 442), 4, 4);
    p.fillPath(body, QColor(22, 26, 30, 222));
    const QPointF centre(230, 208);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(centre, 38, 38);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(centre.x() - 19, centre.y() - 19, 38, 38);
    p.drawArc(ring, 60 * 16, 285 * 16);
    // The arrow head at the arc's start.
    QPainterPath head;
    head.moveTo(centre.x() + 21, centre.y() - 25);
    head.lineTo(centre.x() + 14, centre.y() - 8);
    head.lineTo(centre.x() + 1, centre.y() - 21);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(head);
    return image;
}

// A result picture (128 x 128): a disc with a tick (paid) or an exclamation mark (not yet).
QImage result(bool paid)
{
    QImage image = PaintKit::canvas(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = paid ? kWeChatGreen : kWaiting;
    QColor halo = colour;
    halo.setAlpha(60);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(64, 64), 63, 63);
    p.setBrush(colour);
    p.drawEllipse(QPointF(64, 64), 52, 52);
    p.setPen(PaintKit::roundPen(Qt::white, 10));
    if (paid) {
        QPainterPath tick;
        tick.moveTo(40, 66);
        tick.lineTo(57, 82);
        tick.lineTo(88, 48);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(64, 36), QPointF(64, 72));
        p.drawPoint(QPointF(64, 92));
    }
    return image;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::vector<PictureGenerator::Picture> pictures{
        {QStringLiteral("new/icon/image/scanPay_wx.png"), [] { return panel(kWeChatGreen, QStringLiteral("微信支付"), true); }},
        {QStringLiteral("new/icon/image/scanPay_zfb.png"), [] { return panel(kAlipayBlue, QStringLiteral("支付宝"), false); }},
        {QStringLiteral("new/icon/image/scanPay_reload.png"), &reloadOverlay},
        {QStringLiteral("new/icon/image/scanPay_resultRight.png"), [] { return result(true); }},
        {QStringLiteral("new/icon/image/scanPay_resultWrong.png"), [] { return result(false); }},
    };
    return PictureGenerator::run(argc, argv, pictures);
}
