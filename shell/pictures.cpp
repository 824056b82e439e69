/*
 * Paints the backgrounds in code instead of loading image files. One gradient routine serves every
 * picture: the keyed ones take their size from a fixed table and are kept after the first request,
 * while the main and splash pictures are painted anew on each call. QPixmap needs a
 * QGuiApplication, so ask for no picture before it exists.
 */
#include "pictures.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>

namespace shell {

namespace {
// A soft diagonal wash with a few light bands: plain enough to sit behind fields.
QPixmap wash(QSize size, QColor from, QColor to)
{
    QPixmap px(size);
    QPainter p(&px);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(px.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 60), 18));
    // Each band leans right by the full height, so the loop starts at -height to cover the left
    // edge too: at 420 x 300, x runs from -300 to 330, eight bands.
    for (int x = -size.height(); x < size.width(); x += 90)
        p.drawLine(x, size.height(), x + size.height(), 0);
    return px;
}

const QHash<QString, QSize> &sizes()
{
    static const QHash<QString, QSize> s = {
        {QStringLiteral("formGraphicsSmall"), QSize(420, 300)},
        {QStringLiteral("formGraphicsLarge2"), QSize(1000, 720)},
        {QStringLiteral("formGraphicsLarge"), QSize(900, 650)},
        {QStringLiteral("formGraphicsMedium2"), QSize(720, 520)},
        {QStringLiteral("formGraphicsMedium"), QSize(640, 460)},
        {QStringLiteral("formGraphicsMedium3"), QSize(680, 500)},
        {QStringLiteral("reportGraphics"), QSize(560, 420)},
    };
    return s;
}
} // namespace

QStringList desktopPictureKeys()
{
    // QHash keeps no order, so the keys are listed again here; a key added to sizes() must be
    // added here as well.
    return {QStringLiteral("formGraphicsSmall"), QStringLiteral("formGraphicsLarge2"),
            QStringLiteral("formGraphicsLarge"), QStringLiteral("formGraphicsMedium2"),
            QStringLiteral("formGraphicsMedium"), QStringLiteral("formGraphicsMedium3"),
            QStringLiteral("reportGraphics")};
}

QPixmap desktopPicture(const QString &key)
{
    static QHash<QString, QPixmap> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const auto s = sizes().constFind(key);
    // An unknown key leaves before the insert, so the cache holds keys of sizes() only.
    if (s == sizes().constEnd())
        return {};
    const bool report = key == QLatin1String("reportGraphics");
    QPixmap px = wash(*s, report ? QColor(236, 240, 246) : QColor(232, 240, 250),
                      report ? QColor(250, 250, 252) : QColor(248, 251, 255));
    cache.insert(key, px);
    return px;
}

QPixmap mainBackgroundPicture()
{
    QPixmap px = wash(QSize(1280, 800), QColor(255, 255, 255), QColor(214, 228, 244));
    QPainter p(&px);
    QFont f(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(25, 60, 110, 70));
    p.drawText(px.rect().adjusted(0, 0, -60, -60), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Marlo"));
    return px;
}

QPixmap splashPicture()
{
    return wash(QSize(520, 300), QColor(22, 52, 96), QColor(58, 110, 170));
}

} // namespace shell
