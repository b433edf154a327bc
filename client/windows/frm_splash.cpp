/*
 * Paints a fixed 520 by 300 picture in code and shows it in a frameless, always-on-top splash
 * window. SplashPicture draws in layers, each over the ones before: a gradient sky, stars, a
 * crescent moon, far mountains, a dark crag, the hold with its towers, flag and lit windows, and
 * finally the name with a shadow and an underline. The constructor sizes the window to the picture
 * and lays two text labels over its right half, below the name. It then centres the window on the
 * primary screen's available area.
 */
#include "client/windows/frm_splash.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace skar::client {

QPixmap frmSplash::SplashPicture() {
    constexpr int kWidth = 520, kHeight = 300;
    // RGB32 carries no alpha, and the sky fill below paints every pixel before anything else is
    // drawn.
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(18, 22, 58));
    sky.setColorAt(0.55, QColor(96, 58, 92));
    sky.setColorAt(0.85, QColor(226, 130, 64));
    sky.setColorAt(1.0, QColor(250, 196, 110));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 230));
    // Each star is a dot of radius 1.2 at a fixed point in the upper sky.
    for (auto [x, y] :
         {std::pair{40, 30}, {120, 18}, {205, 52}, {300, 26}, {380, 60}, {470, 22}, {90, 80}, {250, 90}})
        p.drawEllipse(QPointF(x, y), 1.2, 1.2);
    // The moon is a disc of radius 16 at (410, 70).
    p.setBrush(QColor(250, 240, 200));
    p.drawEllipse(QPointF(410, 70), 16, 16);
    p.setBrush(sky);  // the sky itself bites the crescent out of the moon
    p.drawEllipse(QPointF(418, 64), 14, 14);

    // Far mountains, then the near crag.
    QPainterPath far;
    // The ridge starts at height 230 on the left edge and zigzags to the right edge. It is then
    // closed down through both bottom corners, so the fill covers everything below the ridge.
    far.moveTo(0, 230);
    for (auto [x, y] : {std::pair{60, 170},
                        {110, 205},
                        {170, 150},
                        {240, 210},
                        {300, 175},
                        {360, 215},
                        {430, 160},
                        {520, 210}})
        far.lineTo(x, y);
    far.lineTo(kWidth, kHeight);
    far.lineTo(0, kHeight);
    p.setBrush(QColor(70, 54, 86));
    p.drawPath(far);

    QPainterPath crag;
    // The crag is closed from the bottom-left corner back to the bottom edge at x = 320, so it
    // covers only the left part, under the hold.
    crag.moveTo(0, kHeight);
    crag.lineTo(0, 250);
    crag.lineTo(40, 215);
    crag.lineTo(80, 190);
    crag.lineTo(190, 188);
    crag.lineTo(225, 230);
    crag.lineTo(270, 262);
    crag.lineTo(320, kHeight);
    p.setBrush(QColor(28, 22, 34));
    p.drawPath(crag);

    // The hold: a keep with two towers and a curtain wall, windows lit.
    const QColor stone(36, 30, 44);
    p.setBrush(stone);
    p.drawRect(82, 150, 108, 40);  // curtain wall
    p.drawRect(115, 96, 42, 94);   // keep
    p.drawRect(74, 124, 22, 66);   // left tower
    p.drawRect(176, 118, 22, 72);  // right tower
    // Merlons along the curtain wall are 6 by 6 squares every 10 pixels at y = 144, standing on
    // the wall's top at 150. That makes eleven, from x = 82 to 182.
    for (int x = 82; x < 190; x += 10)
        p.drawRect(x, 144, 6, 6);
    // The keep's merlons are spaced every 9 pixels, five of them from x = 115 to 151, standing on
    // its top at 96.
    for (int x = 115; x < 157; x += 9)
        p.drawRect(x, 90, 6, 6);
    // The zero-height rectangles carry only each tower's left, right and top. Each roof cone
    // overhangs 3 pixels on either side and rises 26 pixels.
    for (QRectF roof : {QRectF(74, 124, 22, 0), QRectF(176, 118, 22, 0)}) {
        QPolygonF cone({QPointF(roof.left() - 3, roof.top()), QPointF(roof.center().x(), roof.top() - 26),
                        QPointF(roof.right() + 3, roof.top())});
        p.drawPolygon(cone);
    }
    // The flagpole is a 2 pixel line from the keep's battlements up to y = 62; the pen is cleared
    // again so the fills that follow have no outline.
    p.setPen(QPen(stone, 2));
    p.drawLine(QPointF(136, 90), QPointF(136, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 40, 40));
    p.drawPolygon(QPolygonF({QPointF(137, 62), QPointF(156, 68), QPointF(137, 74)}));
    p.setBrush(QColor(255, 200, 90));
    // The lit windows are 4 by 7 rectangles on the keep, the towers and the wall.
    for (auto [x, y] :
         {std::pair{128, 112}, {142, 112}, {135, 132}, {83, 140}, {185, 134}, {104, 166}, {164, 166}})
        p.drawRect(x, y, 4, 7);

    // The name, in the right half.
    QRect nameBox(kWidth / 2 - 10, 96, kWidth / 2 - 25, 60);
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setBold(true);
    title.setPixelSize(48);
    // Starting at 48 pixels, the font shrinks 2 pixels at a time until the name fits within the
    // box width less 4. It never goes below 12.
    while (title.pixelSize() > 12 &&
           QFontMetrics(title).horizontalAdvance(QStringLiteral("Skarnhold")) > nameBox.width() - 4)
        title.setPixelSize(title.pixelSize() - 2);
    p.setFont(title);
    p.setPen(QColor(40, 20, 10));
    // A dark copy is drawn 2 pixels right and down first, and the gold text is drawn over it as a
    // shadowed title.
    p.drawText(nameBox.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Skarnhold"));
    p.setPen(QColor(246, 214, 120));
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Skarnhold"));
    p.setPen(QPen(QColor(246, 214, 120), 1));
    // The underline runs 2 pixels below the box and stops 20 pixels short of its right edge.
    p.drawLine(nameBox.left(), nameBox.bottom() + 2, nameBox.right() - 20, nameBox.bottom() + 2);
    // The painter is ended before the image is turned into a pixmap, so the drawing is complete.
    p.end();
    return QPixmap::fromImage(picture);
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    QPixmap picture = SplashPicture();
    // The window takes exactly the picture's size, and the picture label fills it.
    setFixedSize(picture.size());
    auto* image = new QLabel(this);
    image->setPixmap(picture);
    image->setGeometry(rect());

    // Every label stands in the right half: left edge at half the width less 10, width half less 25.
    const int left = width() / 2 - 10, labelWidth = width() / 2 - 25;
    auto* lblProduct = new QLabel(QStringLiteral("Fantasy Play-by-mail Strategy Wargame"), this);
    lblProduct->setObjectName(QStringLiteral("lblProductName"));
    lblVersion_ = new QLabel(QStringLiteral("Version: ") + QStringLiteral(SKAR_VERSION_TEXT), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    // The labels sit at y = 162 and 202, each 36 tall, just below the name's underline at about
    // 157.
    int top = 162;
    for (QLabel* label : {lblProduct, lblVersion_}) {
        label->setStyleSheet(QStringLiteral("color: rgb(255, 236, 200); background: transparent;"));
        label->setWordWrap(true);
        label->setGeometry(left, top, labelWidth, 36);
        top += 40;
    }
    // When there is no primary screen the window keeps its default position.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace skar::client
