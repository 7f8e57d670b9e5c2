/*
 * Draws the program's interface pictures in code, all in one dark palette. DrawPicture looks a
 * style name up in a table of drawing functions, makes a transparent, antialiased ARGB image of
 * the requested size and lets that function paint the whole rectangle. Each style function reads
 * its settings (state, glyph, color, fill, on, hover and others) as strings from the options,
 * through small helpers that supply a default when a key is missing. Shared disc, badge and glyph
 * helpers are reused across styles, and many glyphs are laid out on a ten-unit grid scaled to the
 * target rectangle. PictureStyles lists the names the table knows.
 */
#include "PicStyles.h"

#include "Palette.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace {

using StyleFn = std::function<void(QPainter &, const QRectF &, const PicOptions &)>;

// A colour option may be any string QColor can parse, such as "#2c9afe" or a colour name. An
// absent key gives an empty string, which QColor cannot parse, so the fallback is returned. The
// same happens for a value that is misspelt.
QColor optionColor(const PicOptions &o, const QString &key, const QColor &fallback)
{
    const QColor c(o.value(key));
    return c.isValid() ? c : fallback;
}

// Only the exact text "1" counts as set. "true", "yes", "2" or a missing key all read as false.
bool optionFlag(const PicOptions &o, const QString &key)
{
    return o.value(key) == QLatin1String("1");
}

// Styles compare the result with names such as "hover", "checked", "pressed" and "disabled". A
// missing key, or any name a style does not test for, draws that style's normal look.
QString optionState(const PicOptions &o)
{
    return o.value(QStringLiteral("state"), QStringLiteral("normal"));
}

// Round caps and joins keep short strokes and the corners of glyph polylines soft at small sizes.
// Plain square caps would show jagged ends there.
QPen roundPen(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- message box and status icons -------------------------------------------------

void drawDisc(QPainter &p, const QRectF &r, const QColor &c)
{
    // The gradient's centre sits 15% left and 20% up from the disc centre, so the lighter colour
    // at its middle reads as light falling from the top left. The 0.7-width radius lets the darker
    // edge colour reach the lower right rim.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.7);
    g.setColorAt(0.0, c.lighter(135));
    g.setColorAt(1.0, c.darker(125));
    p.setPen(QPen(c.darker(160), 1.5));
    p.setBrush(g);
    p.drawEllipse(r);
}

void glyphInfo(QPainter &p, const QRectF &r)
{
    // u is one tenth of the disc width, so the glyph is designed on a 10x10 grid. For a 40 px
    // disc, u = 4: the dot is centred 10.8 px below the top with radius 3, and the bar is 5.6 px
    // wide and 16 px tall, starting 16.8 px down.
    const qreal u = r.width() / 10.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kText);
    p.drawEllipse(QPointF(r.center().x(), r.top() + 2.7 * u), 0.75 * u, 0.75 * u);
    p.drawRoundedRect(QRectF(r.center().x() - 0.7 * u, r.top() + 4.2 * u, 1.4 * u, 4.0 * u),
                      0.5 * u, 0.5 * u);
}

void glyphCross(QPainter &p, const QRectF &r, qreal inset)
{
    // The cross spans the square left after the inset on every side. The pen width scales with the
    // rectangle passed in, so the badge's cross is drawn thinner than the full-size error cross.
    const QRectF c = r.adjusted(inset, inset, -inset, -inset);
    p.setPen(roundPen(Palette::kText, r.width() * 0.11));
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

void glyphCheck(QPainter &p, const QRectF &r)
{
    // These are three points of an open tick on the 10-unit grid. The brush is cleared so the path
    // is stroked only; with a brush set, the open path would be filled as a closed triangle.
    const qreal u = r.width() / 10.0;
    QPainterPath path;
    path.moveTo(r.left() + 2.6 * u, r.top() + 5.2 * u);
    path.lineTo(r.left() + 4.4 * u, r.top() + 7.0 * u);
    path.lineTo(r.left() + 7.6 * u, r.top() + 3.4 * u);
    p.setPen(roundPen(Palette::kText, 1.1 * u));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void glyphChip(QPainter &p, const QRectF &r)
{
    // A firmware chip: body with pins, the common picture of an upgrade.
    const qreal u = r.width() / 10.0;
    // The chip body covers units 3 to 7 on each axis. The loop places three pins on each side,
    // 0.9, 2.0 and 3.1 units from the body's start and each 0.9 units long. The pins are drawn
    // first, then the body outline without a brush, so the disc colour behind shows through the
    // chip.
    const QRectF body(r.left() + 3.0 * u, r.top() + 3.0 * u, 4.0 * u, 4.0 * u);
    p.setPen(roundPen(Palette::kText, 0.45 * u));
    for (int i = 0; i < 3; ++i) {
        const qreal t = body.left() + (0.9 + 1.1 * i) * u;
        p.drawLine(QPointF(t, body.top() - 0.9 * u), QPointF(t, body.top()));
        p.drawLine(QPointF(t, body.bottom()), QPointF(t, body.bottom() + 0.9 * u));
        const qreal s = body.top() + (0.9 + 1.1 * i) * u;
        p.drawLine(QPointF(body.left() - 0.9 * u, s), QPointF(body.left(), s));
        p.drawLine(QPointF(body.right(), s), QPointF(body.right() + 0.9 * u, s));
    }
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 0.5 * u, 0.5 * u);
}

void drawBadge(QPainter &p, const QRectF &r, const QColor &c, bool check)
{
    const qreal u = r.width() / 10.0;
    // The badge is a 4x4-unit circle whose right and bottom edges sit 0.2 units inside the icon
    // square, overlapping the lower-right rim of the disc. Its dark outline separates it from the
    // disc beneath.
    const QRectF badge(r.right() - 4.2 * u, r.bottom() - 4.2 * u, 4.0 * u, 4.0 * u);
    p.setPen(QPen(Palette::kPanelDark, 0.4 * u));
    p.setBrush(c);
    p.drawEllipse(badge);
    if (check)
        glyphCheck(p, badge);
    else
        glyphCross(p, badge, badge.width() * 0.3);
}

// The USB trident; struck through, it says the link is gone.
void glyphUsb(QPainter &p, const QRectF &r, bool struck)
{
    // The stem runs from unit 2.2 to 7.6. The arrow tip begins at 1.6, and the base ball is
    // centred at 7.9.
    const qreal u = r.width() / 10.0;
    const qreal cx = r.center().x();
    p.setPen(roundPen(Palette::kText, 0.55 * u));
    // The white brush fills the tip triangle and the base ball. It is cleared before the two
    // branch paths below, which are open and would otherwise be filled.
    p.setBrush(Palette::kText);
    p.drawLine(QPointF(cx, r.top() + 2.2 * u), QPointF(cx, r.top() + 7.6 * u));
    QPolygonF tip;
    tip << QPointF(cx, r.top() + 1.6 * u) << QPointF(cx - 0.7 * u, r.top() + 2.7 * u)
        << QPointF(cx + 0.7 * u, r.top() + 2.7 * u);
    p.drawPolygon(tip);
    p.drawEllipse(QPointF(cx, r.top() + 7.9 * u), 0.75 * u, 0.75 * u);
    p.setBrush(Qt::NoBrush);
    // The left branch leaves the stem at unit 6.0 and ends at 3.8. The circle drawn later, centred
    // at 3.5 with radius 0.5, covers that end; the right branch's end at 3.2 is likewise capped by
    // a square spanning 2.35 to 3.25.
    QPainterPath left;
    left.moveTo(cx, r.top() + 6.0 * u);
    left.lineTo(cx - 2.0 * u, r.top() + 4.8 * u);
    left.lineTo(cx - 2.0 * u, r.top() + 3.8 * u);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(cx, r.top() + 5.2 * u);
    right.lineTo(cx + 2.0 * u, r.top() + 4.0 * u);
    right.lineTo(cx + 2.0 * u, r.top() + 3.2 * u);
    p.drawPath(right);
    p.setBrush(Palette::kText);
    p.drawEllipse(QPointF(cx - 2.0 * u, r.top() + 3.5 * u), 0.5 * u, 0.5 * u);
    p.drawRect(QRectF(cx + 1.55 * u, r.top() + 2.35 * u, 0.9 * u, 0.9 * u));
    if (!struck)
        return;
    // The red strike runs corner to corner, 2.2 units inside the square. It takes its end from
    // r.bottom(), so it reads as a diagonal only because styleIcon passes a square.
    p.setPen(roundPen(Palette::kError, 0.8 * u));
    p.drawLine(QPointF(r.left() + 2.2 * u, r.top() + 2.2 * u),
               QPointF(r.right() - 2.2 * u, r.bottom() - 2.2 * u));
}

void drawWarnTriangle(QPainter &p, const QRectF &r)
{
    const qreal u = r.width() / 10.0;
    // The apex sits 0.8 units below the top and the base 1.2 units above the bottom, each base
    // corner 0.5 units in from the side. The exclamation bar spans units 3.4 to 6.6, with its dot
    // at 7.5.
    QPainterPath tri;
    tri.moveTo(r.center().x(), r.top() + 0.8 * u);
    tri.lineTo(r.right() - 0.5 * u, r.bottom() - 1.2 * u);
    tri.lineTo(r.left() + 0.5 * u, r.bottom() - 1.2 * u);
    tri.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, Palette::kHoverLight);
    g.setColorAt(1.0, Palette::kWarn.darker(115));
    p.setPen(roundPen(Palette::kWarn.darker(150), 0.6 * u));
    p.setBrush(g);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kPanelDark);
    p.drawRoundedRect(QRectF(r.center().x() - 0.6 * u, r.top() + 3.4 * u, 1.2 * u, 3.2 * u),
                      0.5 * u, 0.5 * u);
    p.drawEllipse(QPointF(r.center().x(), r.top() + 7.5 * u), 0.7 * u, 0.7 * u);
}

void styleIcon(QPainter &p, const QRectF &full, const PicOptions &o)
{
    // Subtracting 2 leaves a 1 px margin on each side, so the antialiased rim and the 1.5 px
    // outline are not clipped. The square is centred in the image. For a 48x32 image, side = 30
    // and the square spans x 9 to 39 and y 1 to 31.
    const qreal side = qMin(full.width(), full.height()) - 2.0;
    const QRectF r(full.center().x() - side / 2, full.center().y() - side / 2, side, side);
    const QString glyph = o.value(QStringLiteral("glyph"));
    // The warning triangle is drawn without a disc behind it, so this case returns before the
    // disc-based glyphs.
    if (glyph == QLatin1String("warn")) {
        drawWarnTriangle(p, r);
        return;
    }
    if (glyph == QLatin1String("error")) {
        drawDisc(p, r, Palette::kError);
        glyphCross(p, r, side * 0.32);
    } else if (glyph == QLatin1String("fail")) {
        drawDisc(p, r, Palette::kEdge);
        glyphChip(p, r);
        drawBadge(p, r, Palette::kError, false);
    } else if (glyph == QLatin1String("success")) {
        drawDisc(p, r, Palette::kEdge);
        glyphChip(p, r);
        drawBadge(p, r, Palette::kSuccess, true);
    } else if (glyph == QLatin1String("usb")) {
        drawDisc(p, r, optionColor(o, QStringLiteral("color"), Palette::kEdge));
        glyphUsb(p, r, !optionFlag(o, QStringLiteral("on")));
    } else {
        drawDisc(p, r, optionColor(o, QStringLiteral("color"), Palette::kInfo));
        glyphInfo(p, r);
    }
}

// ---- buttons, tiles and switches ----------------------------------------------------

struct TileLook {
    // top and bottom are the ends of the vertical fill gradient; edge is the 1 px outline colour.
    QColor top, bottom, edge;
};

TileLook tileLook(const PicOptions &o)
{
    // Two separate hover inputs apply here. The hover flag only changes the checked look (brighter
    // fill, white edge), while state=hover is its own look. The accent option is used only by the
    // checked state.
    const QString state = optionState(o);
    const bool hover = optionFlag(o, QStringLiteral("hover"));
    const QColor accent = optionColor(o, QStringLiteral("accent"), Palette::kHover);
    if (state == QLatin1String("checked"))
        return {accent.lighter(hover ? 125 : 112), accent.darker(hover ? 105 : 115),
                hover ? Palette::kText : accent.darker(140)};
    if (state == QLatin1String("pressed"))
        return {Palette::kAccent.darker(130), Palette::kAccent.darker(105), Palette::kAccent};
    if (state == QLatin1String("disabled"))
        return {QColor("#3a3f44"), QColor("#2c3034"), QColor("#4a5055")};
    if (state == QLatin1String("hover"))
        return {Palette::kEdgeLight, Palette::kEdge, Palette::kHover};
    // Any other state, including the default "normal", gets the slate gradient with a light edge.
    return {Palette::kEdge, Palette::kPanel, Palette::kEdgeLight};
}

// A short upright bar centred in the strip at the left edge that the
// button's text offset keeps free: the label is centred in the rest.
void drawButtonMark(QPainter &p, const QRectF &r, qreal strip, const QString &state)
{
    // The bar is dark on the bright checked fill and light orange when hovered, so it keeps its
    // contrast against each fill. Otherwise it is light blue.
    QColor colour = Palette::kAccentLight;
    if (state == QLatin1String("checked"))
        colour = Palette::kPanelDark;
    else if (state == QLatin1String("hover"))
        colour = Palette::kHoverLight;
    const qreal width = 3.0;
    const qreal height = r.height() * 0.45;
    // The bar is 3 px wide and 45% of the button height, placed at the middle of the strip and
    // then moved 1 px right. With strip = 20 and r.left() = 0.5, x = 0.5 + 8.5 + 1 = 10, so the
    // bar spans 10 to 13.
    const QRectF bar(r.left() + (strip - width) / 2 + 1.0, r.center().y() - height / 2, width, height);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(bar, width / 2, width / 2);
}

void styleButton(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const TileLook look = tileLook(o);
    // The radius is given as text. An unparseable value converts to 0 and gives square corners.
    const qreal radius = o.value(QStringLiteral("radius"), QStringLiteral("5")).toDouble();
    // A half-pixel inset puts the 1 px outline on pixel centres, so it stays sharp and is not cut
    // at the image edge. Most framed styles here do the same.
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, look.top);
    g.setColorAt(1.0, look.bottom);
    p.setPen(QPen(look.edge, 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    // A faint top highlight gives the tile some depth on the dark background.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    // The highlight stops one radius short of each end, so it stays on the flat top edge and off
    // the rounded corners.
    p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
    // A missing "mark" converts to 0, so the bar is drawn only when a positive strip width is
    // given.
    const qreal markStrip = o.value(QStringLiteral("mark")).toDouble();
    if (markStrip > 0)
        drawButtonMark(p, r, markStrip, optionState(o));
}

void styleTile(QPainter &p, const QRectF &full, const PicOptions &o)
{
    // Default corner radius is 4. The fill colour can be overridden with "color".
    const qreal radius = o.value(QStringLiteral("radius"), QStringLiteral("4")).toDouble();
    p.setPen(QPen(Palette::kEdge, 1.0));
    p.setBrush(optionColor(o, QStringLiteral("color"), Palette::kPanel));
    p.drawRoundedRect(full.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void styleSwitch(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool on = optionFlag(o, QStringLiteral("on"));
    const QRectF r = full.adjusted(1, 1, -1, -1);
    // A radius of half the height turns the track into a full pill whatever its width.
    const qreal radius = r.height() / 2;
    const bool hover = optionFlag(o, QStringLiteral("hover"));
    p.setPen(QPen(on ? Palette::kAccentLight : (hover ? Palette::kHover : Palette::kEdge), 1.0));
    p.setBrush(on ? Palette::kAccent : Palette::kPanelDark);
    p.drawRoundedRect(r, radius, radius);
    // The knob is 4 px shorter than the track, leaving a 2 px gap on every side, and it sits at
    // the left end when off and the right end when on. For a 40x20 image, r is 38x18, the knob is
    // 14 px, x = 3 off and x = 23 on, and its top is at y = 3.
    const qreal knob = r.height() - 4;
    const qreal x = on ? r.right() - knob - 2 : r.left() + 2;
    QRadialGradient g(QPointF(x + knob * 0.4, r.top() + knob * 0.4), knob);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(1.0, QColor("#b8c2cc"));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(x, r.top() + 2, knob, knob));
}

void styleCombo(QPainter &p, const QRectF &full, const PicOptions &o)
{
    // This style tests state=hover, not the hover flag used by buttons and switches.
    const bool hover = optionState(o) == QLatin1String("hover");
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, hover ? Palette::kEdge : Palette::kPanelLight);
    g.setColorAt(1.0, Palette::kPanelDark);
    p.setPen(QPen(hover ? Palette::kHover : Palette::kEdge, 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    // The arrow sits in the strip the text area leaves free at the right edge.
    const qreal ax = r.right() - 7.5;
    const qreal ay = r.center().y();
    QPolygonF arrow;
    arrow << QPointF(ax - 3.5, ay - 1.8) << QPointF(ax + 3.5, ay - 1.8) << QPointF(ax, ay + 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? Palette::kHoverLight : Palette::kMuted);
    p.drawPolygon(arrow);
}

// ---- slider parts ---------------------------------------------------------------------

void styleGroove(QPainter &p, const QRectF &full, const PicOptions &o)
{
    // Orientation comes from the image shape, and a square image counts as vertical.
    const bool vertical = full.height() >= full.width();
    const bool fill = optionFlag(o, QStringLiteral("fill"));
    const qreal track = 6.0;
    // The track is 6 px thick, centred across the image and inset 3 px at both ends.
    QRectF t;
    if (vertical)
        t = QRectF(full.center().x() - track / 2, full.top() + 3, track, full.height() - 6);
    else
        t = QRectF(full.left() + 3, full.center().y() - track / 2, full.width() - 6, track);
    constexpr int kTicks = 11;
    p.setPen(QPen(fill ? Palette::kAccent.darker(130) : Palette::kEdge, 1.0));
    // Eleven ticks mark every tenth of the range, from 4 px inside one track end to 4 px inside
    // the other, on both sides of the track with a 3 px gap. For a horizontal 200x20 groove, the
    // track runs from x 3 to 197 and tick i sits at 7 + i * 18.6, so the middle tick lands at x =
    // 100.
    for (int i = 0; i < kTicks; ++i) {
        const qreal f = i / qreal(kTicks - 1);
        if (vertical) {
            const qreal y = t.top() + 4 + f * (t.height() - 8);
            p.drawLine(QPointF(full.left() + 3, y), QPointF(t.left() - 3, y));
            p.drawLine(QPointF(t.right() + 3, y), QPointF(full.right() - 3, y));
        } else {
            const qreal x = t.left() + 4 + f * (t.width() - 8);
            p.drawLine(QPointF(x, full.top() + 2), QPointF(x, t.top() - 3));
            p.drawLine(QPointF(x, t.bottom() + 3), QPointF(x, full.bottom() - 2));
        }
    }
    // The gradient runs across the track: left to right for a vertical groove, top to bottom for a
    // horizontal one. The light-to-dark shading stays the same along the track's length.
    QLinearGradient g(vertical ? t.topLeft() : t.topLeft(), vertical ? t.topRight() : t.bottomLeft());
    if (fill) {
        g.setColorAt(0.0, Palette::kAccentLight);
        g.setColorAt(1.0, Palette::kAccent.darker(120));
    } else {
        g.setColorAt(0.0, Palette::kPanelDark);
        g.setColorAt(1.0, Palette::kPanelLight);
    }
    p.setPen(QPen(Palette::kPanelDark, 1.0));
    p.setBrush(g);
    p.drawRoundedRect(t, track / 2, track / 2);
}

void styleThumb(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool pressed = optionState(o) == QLatin1String("pressed");
    // A thumb at least as wide as tall is shaded top to bottom; a taller one is shaded left to
    // right. The grip line runs along its long side, 3 px in from each end, and turns orange while
    // pressed.
    const bool wide = full.width() >= full.height();
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), wide ? r.bottomLeft() : r.topRight());
    g.setColorAt(0.0, QColor("#e4e9ee"));
    g.setColorAt(0.5, QColor("#9aa6b1"));
    g.setColorAt(1.0, QColor("#5f6b75"));
    p.setPen(QPen(Palette::kPanelDark, 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, 2.5, 2.5);
    p.setPen(QPen(pressed ? Palette::kHover : Palette::kAccent, 2.0));
    if (wide)
        p.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.right() - 3, r.center().y()));
    else
        p.drawLine(QPointF(r.center().x(), r.top() + 3), QPointF(r.center().x(), r.bottom() - 3));
}

// ---- loading ring -------------------------------------------------------------------

void styleRing(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool fill = optionFlag(o, QStringLiteral("fill"));
    const qreal side = qMin(full.width(), full.height());
    const QPointF c = full.center();
    // The ring's outer radius leaves 2 px to the image edge, and its band is 7.5% of the side. For
    // a 100 px image, outer = 48 and the band is 7.5 px wide.
    const qreal outer = side / 2 - 2;
    const qreal width = side * 0.075;
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, outer - width, outer - width);
    // With two concentric ellipses, the odd-even rule makes the inner one a hole, so only the band
    // between them is painted.
    ring.setFillRule(Qt::OddEvenFill);
    if (fill) {
        // A conical gradient at 90 degrees starts at twelve o'clock. It begins and ends in cyan,
        // so no seam shows where the sweep wraps round.
        QConicalGradient g(c, 90);
        g.setColorAt(0.0, Palette::kCyan);
        g.setColorAt(0.5, Palette::kAccent);
        g.setColorAt(1.0, Palette::kCyan);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(ring);
        return;
    }
    p.setPen(QPen(Palette::kEdgeLight, 1.0));
    p.setBrush(Palette::kPanel);
    p.drawPath(ring);
    // Tick marks inside the ring, every 10 degrees, for a gauge look behind the sweep.
    constexpr int kTicks = 36;
    p.setPen(QPen(Palette::kEdge, 1.5));
    for (int i = 0; i < kTicks; ++i) {
        const qreal a = i * 2 * M_PI / kTicks;
        // Ticks start 6 px inside the band's inner edge. Every third tick (every 30 degrees) is 8
        // px long and the rest 4 px. For a 100 px image, r1 = 48 - 7.5 - 6 = 34.5, and r2 is 26.5
        // or 30.5.
        const qreal r1 = outer - width - 6;
        const qreal r2 = r1 - (i % 3 == 0 ? 8 : 4);
        p.drawLine(c + QPointF(std::cos(a) * r1, std::sin(a) * r1),
                   c + QPointF(std::cos(a) * r2, std::sin(a) * r2));
    }
}

// ---- speaker position button --------------------------------------------------------

// The colour of a speaker picture's state: normal, hover or checked.
QColor speakerStateColour(const PicOptions &o, const QColor &normal, const QColor &checked)
{
    // Hover overrides both given colours with the light orange. Any state other than hover or
    // checked gives the normal colour.
    const QString state = optionState(o);
    if (state == QLatin1String("hover"))
        return Palette::kHoverLight;
    if (state == QLatin1String("checked"))
        return checked;
    return normal;
}

void styleSpeaker(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool muted = optionFlag(o, QStringLiteral("muted"));
    const QColor body = speakerStateColour(o, Palette::kMuted, Palette::kAccent);
    const QRectF r = full.adjusted(1, 1, -1, -1);
    p.setPen(QPen(body.darker(150), 1.0));
    p.setBrush(Palette::kPanelDark);
    p.drawRoundedRect(r, 4, 4);
    const QPointF c = r.center();
    // The cone radius is 38% of the shorter side, and the dark centre cap drawn next is 30% of
    // that.
    const qreal cone = qMin(r.width(), r.height()) * 0.38;
    QRadialGradient g(c, cone);
    g.setColorAt(0.0, body.lighter(130));
    g.setColorAt(0.6, body.darker(140));
    g.setColorAt(1.0, body);
    p.setPen(QPen(body, 1.5));
    p.setBrush(g);
    p.drawEllipse(c, cone, cone);
    p.setBrush(Palette::kPanelDark);
    p.drawEllipse(c, cone * 0.3, cone * 0.3);
    // The muted strike goes corner to corner across the plate, 4 px in from the frame.
    if (muted) {
        p.setPen(roundPen(Palette::kError, 2.5));
        p.drawLine(r.topLeft() + QPointF(4, 4), r.bottomRight() - QPointF(4, 4));
    }
}

// ---- main window caption buttons and logo ----------------------------------------------

void styleWindowButton(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool hover = optionState(o) == QLatin1String("hover");
    const QString glyph = o.value(QStringLiteral("glyph"));
    const QRectF r = full.adjusted(1, 1, -1, -1);
    // There is no background until hover. The close button then gets a red plate and the others a
    // slate one.
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(glyph == QLatin1String("close") ? Palette::kError : Palette::kEdge);
        p.drawRoundedRect(r, 3, 3);
    }
    const QColor ink = hover ? Palette::kText : Palette::kMuted.lighter(120);
    // The glyph box is inset by 28% of the width on all four sides. The inset uses the width even
    // for the vertical sides.
    const qreal inset = r.width() * 0.28;
    const QRectF g = r.adjusted(inset, inset, -inset, -inset);
    p.setPen(roundPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    // An empty or unknown glyph falls through to the close cross.
    if (glyph == QLatin1String("min")) {
        p.drawLine(QPointF(g.left(), g.bottom()), QPointF(g.right(), g.bottom()));
    } else if (glyph == QLatin1String("max")) {
        p.drawRect(g);
    } else if (glyph == QLatin1String("restore")) {
        // The front window is shifted d down and left. The polyline draws only the visible part of
        // the back window: up from the front window's top, across, down its right side and back to
        // the front window's right edge.
        const qreal d = g.width() * 0.3;
        p.drawRect(QRectF(g.left(), g.top() + d, g.width() - d, g.height() - d));
        p.drawPolyline(QPolygonF() << QPointF(g.left() + d, g.top() + d) << QPointF(g.left() + d, g.top())
                                   << QPointF(g.right(), g.top()) << QPointF(g.right(), g.bottom() - d)
                                   << QPointF(g.right() - d, g.bottom() - d));
    } else {
        p.drawLine(g.topLeft(), g.bottomRight());
        p.drawLine(g.topRight(), g.bottomLeft());
    }
}

// A rounded square in the accent gradient with the bars of an equaliser:
// what the program edits.
void drawLogo(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, Palette::kAccent);
    g.setColorAt(1.0, Palette::kCyan.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, r.height() * 0.25, r.height() * 0.25);
    constexpr int kBars = 5;
    const qreal heights[kBars] = {0.35, 0.7, 0.5, 0.85, 0.45};
    // Five bars sit in six equal slots. Each bar is half a slot wide and starts 0.75 slot into its
    // slot, so its centre lands on a slot boundary: left + slot * (i + 1).
    const qreal slot = r.width() / (kBars + 1);
    const qreal corner = qMax(1.0, slot * 0.1);
    // Bars on whole pixels, so that they stay sharp at the small icon sizes.
    const qreal width = qMax(1.0, std::round(slot * 0.5));
    // The baseline sits 15% of the height above the bottom, and bar heights are 70% of the height
    // scaled by the table. For a 30x30 rectangle at (1,1): slot = 5, width = 3, base = round(26.5)
    // = 27, and the fourth bar is round(17.85) = 18 px tall.
    const qreal base = std::round(r.bottom() - r.height() * 0.15);
    p.setBrush(Palette::kText);
    for (int i = 0; i < kBars; ++i) {
        const qreal h = std::round(r.height() * 0.7 * heights[i]);
        const qreal x = std::round(r.left() + slot * (i + 0.75));
        p.drawRoundedRect(QRectF(x, base - h, width, h), corner, corner);
    }
}

void styleLogo(QPainter &p, const QRectF &full, const PicOptions &)
{
    // A 1 px margin keeps the antialiased corners of the logo inside the image.
    drawLogo(p, full.adjusted(1, 1, -1, -1));
}

// The program icon: the logo on a square, with the sixteenth of its size
// free around it that desktop icon themes keep.
void styleAppIcon(QPainter &p, const QRectF &full, const PicOptions &)
{
    // The margin is a sixteenth of the width, rounded and at least 1 px. A 256 px icon gets 16 px,
    // and a 16 px icon gets 1 px.
    const qreal margin = qMax(1.0, std::round(full.width() / 16));
    drawLogo(p, full.adjusted(margin, margin, -margin, -margin));
}

// ---- equaliser page ------------------------------------------------------------------

// A small square lamp: dark when off, lit in the accent colour when on.
void styleLed(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool on = optionFlag(o, QStringLiteral("on"));
    const QColor lit = optionColor(o, QStringLiteral("color"), Palette::kHover);
    // The 1.5 px inset puts the 1 px outline on pixel centres and leaves a small gap around the
    // lamp.
    const QRectF r = full.adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(on ? lit.darker(150) : Palette::kPanelDark, 1.0));
    if (on) {
        QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.15), r.width() * 0.75);
        g.setColorAt(0.0, lit.lighter(140));
        g.setColorAt(1.0, lit.darker(110));
        p.setBrush(g);
    } else {
        // When off, the lamp is shaded dark at the top and lighter at the bottom, which reads as
        // sunken. When on, a radial gradient lit from the top left is used.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0.0, Palette::kPanelDark);
        g.setColorAt(1.0, Palette::kPanelLight);
        p.setBrush(g);
    }
    p.drawRoundedRect(r, 3, 3);
}

// The faint mark behind the response curves: equaliser bars and the name,
// dark enough that every curve stays readable over it.
void styleWatermark(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const QColor ink = optionColor(o, QStringLiteral("color"), QColor("#14191e"));
    constexpr int kBars = 7;
    const qreal heights[kBars] = {0.35, 0.6, 0.85, 0.55, 0.75, 0.45, 0.3};
    // The bar group takes 0.9 of the height in width, split into seven slots. Each bar is 60% of
    // its slot, starts 20% in, and rises from 10% above the bottom to 0.8 of the height times its
    // table factor.
    const qreal barsWidth = full.height() * 0.9;
    const qreal slot = barsWidth / kBars;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < kBars; ++i) {
        const qreal h = full.height() * 0.8 * heights[i];
        p.drawRoundedRect(QRectF(full.left() + slot * i + slot * 0.2, full.bottom() - full.height() * 0.1 - h,
                                 slot * 0.6, h), 2, 2);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The text starts 0.15 of the height after the bars, with a pixel size of 55% of the height,
    // centred vertically. The text itself comes from the "text" option when one is given.
    font.setPixelSize(int(full.height() * 0.55));
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(full.left() + barsWidth + full.height() * 0.15, full.top(), full.width() - barsWidth,
                      full.height()),
               Qt::AlignLeft | Qt::AlignVCenter, o.value(QStringLiteral("text"), QStringLiteral("ZELK")));
}

// ---- firmware dialog ---------------------------------------------------------------

// The browse button: a folder with the three dots of "choose".
void styleBrowse(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool hover = optionState(o) == QLatin1String("hover");
    const QRectF r = full.adjusted(1, 1, -1, -1);
    p.setPen(QPen(hover ? Palette::kHover : Palette::kEdge, 1));
    p.setBrush(hover ? Palette::kPanelLight : Palette::kPanel);
    p.drawRoundedRect(r, 3, 3);
    // The folder body is inset 20% at the sides, 32% at the top and 22% at the bottom.
    const QRectF body = r.adjusted(r.width() * 0.2, r.height() * 0.32, -r.width() * 0.2, -r.height() * 0.22);
    QPainterPath folder;
    // The path traces the folder's tab along the top: a flat edge over the left 40%, a slope down
    // to 18% at the halfway point, then the full-width top of the folder.
    folder.moveTo(body.left(), body.top());
    folder.lineTo(body.left() + body.width() * 0.4, body.top());
    folder.lineTo(body.left() + body.width() * 0.5, body.top() + body.height() * 0.18);
    folder.lineTo(body.right(), body.top() + body.height() * 0.18);
    folder.lineTo(body.right(), body.bottom());
    folder.lineTo(body.left(), body.bottom());
    folder.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? Palette::kHoverLight : Palette::kAccentLight);
    p.drawPath(folder);
    p.setBrush(Palette::kPanelDark);
    // The three dots are spaced 2.2 dot diameters apart and set 10% of the body height below its
    // centre, so they sit on the folder's front.
    const qreal dot = body.height() * 0.16;
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(body.center().x() + i * dot * 2.2, body.center().y() + body.height() * 0.1), dot / 2, dot / 2);
}

// ---- picture progress bar and dial ---------------------------------------------------

// A rounded bar: the empty track, or (fill=1) the done part that is scaled over it.
void styleCapsule(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool fill = optionFlag(o, QStringLiteral("fill"));
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height gives round ends at any length. The filled version is drawn with
    // the same shape so it lines up over the track.
    const qreal radius = r.height() / 2;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (fill) {
        g.setColorAt(0.0, Palette::kAccentLight);
        g.setColorAt(1.0, Palette::kAccent.darker(115));
        p.setPen(QPen(Palette::kAccent.darker(140), 1.0));
    } else {
        g.setColorAt(0.0, Palette::kPanelDark);
        g.setColorAt(1.0, Palette::kPanel);
        p.setPen(QPen(Palette::kEdge, 1.0));
    }
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// A knob face with a scale, or (needle=1) a needle from the centre pointing down,
// the way the dial turns its needle picture.
void styleDial(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const QPointF c = full.center();
    // One pixel is left around the face so the outer tick ends are not clipped.
    const qreal outer = qMin(full.width(), full.height()) / 2 - 1;
    if (optionFlag(o, QStringLiteral("needle"))) {
        p.setPen(roundPen(Palette::kHover, outer * 0.1));
        // The needle points straight down (positive y), 72% of the radius long, with a pivot cap
        // of 12%.
        p.drawLine(c, c + QPointF(0, outer * 0.72));
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::kHoverLight);
        p.drawEllipse(c, outer * 0.12, outer * 0.12);
        return;
    }
    constexpr int kTicks = 25;
    p.setPen(QPen(Palette::kEdgeLight, 1.2));
    for (int i = 0; i < kTicks; ++i) {
        // Angle 0 uses sin for x and cos for y, so the scale starts at the bottom. The 25 ticks
        // are 14.4 degrees apart, and every fourth one is 5 px long instead of 3.
        const qreal a = i * 2 * M_PI / kTicks;
        const qreal r1 = outer;
        const qreal r2 = outer - (i % 4 == 0 ? 5 : 3);
        p.drawLine(c + QPointF(std::sin(a) * r1, std::cos(a) * r1), c + QPointF(std::sin(a) * r2, std::cos(a) * r2));
    }
    QRadialGradient g(c - QPointF(outer * 0.2, outer * 0.25), outer);
    g.setColorAt(0.0, Palette::kEdge);
    g.setColorAt(1.0, Palette::kPanelDark);
    p.setPen(QPen(Palette::kPanelDark, 1.5));
    p.setBrush(g);
    // The face is drawn after the ticks, 7 px inside the outer radius, so it covers the ticks'
    // inner ends and leaves only the outer 5 or 3 px visible.
    p.drawEllipse(c, outer - 7, outer - 7);
}

// ---- delay page: car, speakers, link and mute buttons -----------------------------------

// The car seen from above, front up: body, glass, wheels and lights. The compact car
// is drawn narrower, so that the speaker columns beside it, which stand a little
// right of its centre, leave its mirrors and wheels clear.
void styleCar(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool compact = optionFlag(o, QStringLiteral("compact"));
    // Each side is inset by 25% of the width for the compact car and 10% otherwise. For a 200x400
    // image, the normal body is 160 px wide and the compact one 100 px.
    const qreal inset = full.width() * (compact ? 0.25 : 0.1);
    const QRectF body = full.adjusted(inset, full.height() * 0.01, -inset, -full.height() * 0.01);
    const qreal w = body.width();
    const qreal h = body.height();
    // at() maps fractions of the body box to points, so every part below scales with the car.
    // Fractions below 0 or above 1 reach outside the body.
    const auto at = [&](qreal fx, qreal fy) { return QPointF(body.left() + fx * w, body.top() + fy * h); };

    // Wheels first, so the body covers their inner halves.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#1c1f22"));
    // Wheels are 13% of the body width and 12% of its height, at 17% and 74% down. Each sticks out
    // 35% of its width past the body side; the right wheel starts 0.65 wheel widths inside the
    // right edge to match.
    const qreal wheelW = w * 0.13;
    const qreal wheelH = h * 0.12;
    for (qreal fy : {0.17, 0.74}) {
        p.drawRoundedRect(QRectF(body.left() - wheelW * 0.35, body.top() + fy * h, wheelW, wheelH), 3, 3);
        p.drawRoundedRect(QRectF(body.right() - wheelW * 0.65, body.top() + fy * h, wheelW, wheelH), 3, 3);
    }

    QPainterPath shell;
    // The shell is a rectangle with its four corners replaced by cubic curves. The front corners
    // are rounded more deeply than the rear.
    shell.moveTo(at(0.22, 0.0));
    shell.cubicTo(at(0.05, 0.005), at(0.0, 0.04), at(0.0, 0.12));
    shell.lineTo(at(0.0, 0.9));
    shell.cubicTo(at(0.0, 0.975), at(0.06, 1.0), at(0.2, 1.0));
    shell.lineTo(at(0.8, 1.0));
    shell.cubicTo(at(0.94, 1.0), at(1.0, 0.975), at(1.0, 0.9));
    shell.lineTo(at(1.0, 0.12));
    shell.cubicTo(at(1.0, 0.04), at(0.95, 0.005), at(0.78, 0.0));
    shell.closeSubpath();
    // The horizontal gradient is brighter in the middle than at the sides, which gives the roof a
    // rounded look seen from above.
    QLinearGradient paint(body.topLeft(), body.topRight());
    paint.setColorAt(0.0, QColor("#aeb6bf"));
    paint.setColorAt(0.5, QColor("#e3e7eb"));
    paint.setColorAt(1.0, QColor("#aeb6bf"));
    p.setPen(QPen(QColor("#6f7881"), 1.5));
    p.setBrush(paint);
    p.drawPath(shell);

    // Glass: windshield, the side windows along the roof and the rear window.
    const QColor glass("#2b333b");
    p.setPen(QPen(QColor("#1b2127"), 1.0));
    p.setBrush(glass);
    QPolygonF windshield;
    windshield << at(0.12, 0.2) << at(0.88, 0.2) << at(0.8, 0.3) << at(0.2, 0.3);
    p.drawPolygon(windshield);
    QPolygonF rear;
    rear << at(0.2, 0.7) << at(0.8, 0.7) << at(0.86, 0.835) << at(0.14, 0.835);
    p.drawPolygon(rear);
    // The side windows are narrow strips at 6 to 14% and 86 to 94% of the width, between 33% and
    // 66% of the length.
    for (qreal x : {0.06, 0.86}) {
        p.drawRoundedRect(QRectF(at(x, 0.33), at(x + 0.08, 0.66)), 2, 2);
    }
    p.setPen(QPen(QColor("#c4cad0"), 1.0));
    p.setBrush(Qt::NoBrush);
    // The roof is outlined only, in light grey, with no fill, so the body paint shows inside it.
    p.drawRoundedRect(QRectF(at(0.17, 0.32), at(0.83, 0.68)), 6, 6);

    // Mirrors, head and tail lights.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#8a939c"));
    // The mirrors start at -7% and 97% of the width, so each extends outside the body on its side.
    p.drawEllipse(QRectF(at(-0.07, 0.205), QSizeF(w * 0.1, h * 0.03)));
    p.drawEllipse(QRectF(at(0.97, 0.205), QSizeF(w * 0.1, h * 0.03)));
    p.setBrush(QColor("#fff3c4"));
    p.drawRoundedRect(QRectF(at(0.08, 0.012), at(0.3, 0.035)), 2, 2);
    p.drawRoundedRect(QRectF(at(0.7, 0.012), at(0.92, 0.035)), 2, 2);
    p.setBrush(QColor("#d23a3a"));
    p.drawRoundedRect(QRectF(at(0.06, 0.972), at(0.28, 0.99)), 2, 2);
    p.drawRoundedRect(QRectF(at(0.72, 0.972), at(0.94, 0.99)), 2, 2);
}

// A speaker button of the car: a dark plate with the driver. Tweeters are small
// domes, woofers cones, subwoofers a large cone with a surround.
void styleCarSpeaker(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const QString state = optionState(o);
    // An unknown kind is drawn at woofer size, because only "tweeter" and "sub" get their own
    // scale.
    const QString kind = o.value(QStringLiteral("kind"), QStringLiteral("woofer"));
    const bool muted = optionFlag(o, QStringLiteral("muted"));
    // Hover and checked both give orange tones. A muted speaker's ring is darkened further.
    QColor ring = speakerStateColour(o, Palette::kEdgeLight, Palette::kHover);
    if (muted)
        ring = ring.darker(140);
    const QRectF r = full.adjusted(1, 1, -1, -1);
    QLinearGradient plate(r.topLeft(), r.bottomLeft());
    plate.setColorAt(0.0, Palette::kPanelLight);
    plate.setColorAt(1.0, Palette::kPanelDark);
    // A checked plate gets a 2 px edge, twice the usual.
    p.setPen(QPen(ring, state == QLatin1String("checked") ? 2.0 : 1.0));
    p.setBrush(plate);
    p.drawRoundedRect(r, 4, 4);

    const qreal side = qMin(r.width(), r.height());
    // The driver radius is 26% of the shorter side for a tweeter, 42% for a sub and 36% otherwise.
    // On a 60x60 image, side = 58, so a sub has radius 24.4 and its surround 28.0, which still
    // fits inside the 29 px half-plate.
    const qreal scale = kind == QLatin1String("tweeter") ? 0.26 : (kind == QLatin1String("sub") ? 0.42 : 0.36);
    const qreal radius = side * scale;
    const QPointF c = r.center();
    QRadialGradient cone(c, radius);
    const QColor body = muted ? Palette::kMuted.darker(130) : ring;
    cone.setColorAt(0.0, body.lighter(150));
    cone.setColorAt(0.55, body.darker(170));
    cone.setColorAt(1.0, body.darker(110));
    p.setPen(QPen(body, 1.2));
    p.setBrush(cone);
    p.drawEllipse(c, radius, radius);
    p.setPen(Qt::NoPen);
    // A tweeter's centre is lit, so it reads as a dome; the other kinds get a dark dust cap.
    p.setBrush(kind == QLatin1String("tweeter") ? body.lighter(140) : Palette::kPanelDark);
    p.drawEllipse(c, radius * 0.35, radius * 0.35);
    if (kind == QLatin1String("sub")) {
        p.setPen(QPen(ring.darker(120), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, radius * 1.15, radius * 1.15);
    }
    if (muted) {
        p.setPen(roundPen(Palette::kError, 2.0));
        // The red cross reaches 30% of the side from the centre in each direction.
        const qreal d = side * 0.3;
        p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        p.drawLine(c + QPointF(d, -d), c + QPointF(-d, d));
    }
}

// The button that clears every delay link: two chain links pulled apart.
void styleUnlink(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool hover = optionState(o) == QLatin1String("hover");
    const QRectF r = full.adjusted(1, 1, -1, -1);
    QRadialGradient g(r.center() - QPointF(r.width() * 0.12, r.height() * 0.15), r.width() * 0.7);
    g.setColorAt(0.0, hover ? Palette::kHoverLight : Palette::kEdgeLight);
    g.setColorAt(1.0, hover ? Palette::kHover.darker(130) : Palette::kPanel);
    p.setPen(QPen(hover ? Palette::kHover.darker(150) : Palette::kPanelDark, 1.5));
    p.setBrush(g);
    p.drawEllipse(r);
    const qreal u = r.width() / 10.0;
    const QColor ink = hover ? Palette::kPanelDark : Palette::kText;
    // The links are drawn in a frame rotated 45 degrees about the centre. save() and restore()
    // keep that rotation from affecting the sparks drawn after.
    p.save();
    p.translate(r.center());
    p.rotate(-45);
    p.setPen(roundPen(ink, 0.75 * u));
    p.setBrush(Qt::NoBrush);
    // The two links, each 3 x 2.2 units, leave a 1.2-unit gap between them about the centre, which
    // is the break the sparks mark.
    p.drawRoundedRect(QRectF(-3.6 * u, -1.1 * u, 3.0 * u, 2.2 * u), 1.1 * u, 1.1 * u);
    p.drawRoundedRect(QRectF(0.6 * u, -1.1 * u, 3.0 * u, 2.2 * u), 1.1 * u, 1.1 * u);
    p.restore();
    // Sparks of the break.
    p.setPen(roundPen(ink, 0.5 * u));
    const QPointF c = r.center();
    p.drawLine(c + QPointF(-0.9 * u, -2.4 * u), c + QPointF(-0.5 * u, -1.5 * u));
    p.drawLine(c + QPointF(0.9 * u, 2.4 * u), c + QPointF(0.5 * u, 1.5 * u));
}

// The mute button of a channel: a small loudspeaker, struck out in red while muted.
void styleMute(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool muted = optionState(o) == QLatin1String("checked");
    // The options are copied, so the radius and red accent changed here do not reach the caller.
    // The plate is then drawn by styleButton, whose checked look uses that accent.
    PicOptions plate = o;
    plate.insert(QStringLiteral("radius"), QStringLiteral("3"));
    if (muted)
        plate.insert(QStringLiteral("accent"), Palette::kError.name());
    styleButton(p, full, plate);
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    // The unit here is a tenth of the height, because the mute button may be wider than it is
    // tall. The speaker is shifted 2.5 units left to leave room for the waves or cross at its
    // right.
    const qreal u = r.height() / 10.0;
    const QPointF c(r.center().x() - 2.5 * u, r.center().y());
    QPolygonF horn;
    horn << c + QPointF(-2.6 * u, -1.3 * u) << c + QPointF(-0.9 * u, -1.3 * u) << c + QPointF(1.4 * u, -3.4 * u)
         << c + QPointF(1.4 * u, 3.4 * u) << c + QPointF(-0.9 * u, 1.3 * u) << c + QPointF(-2.6 * u, 1.3 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kText);
    p.drawPolygon(horn);
    p.setPen(roundPen(Palette::kText, 0.9 * u));
    p.setBrush(Qt::NoBrush);
    const QPointF x = c + QPointF(4.4 * u, 0);
    if (muted) {
        p.drawLine(x + QPointF(-1.6 * u, -1.6 * u), x + QPointF(1.6 * u, 1.6 * u));
        p.drawLine(x + QPointF(1.6 * u, -1.6 * u), x + QPointF(-1.6 * u, 1.6 * u));
    } else {
        // Arc angles are in sixteenths of a degree. These arcs span -50 to +50 and -45 to +45
        // degrees about three o'clock, opening to the right of the horn.
        p.drawArc(QRectF(c + QPointF(0.2 * u, -2.6 * u), QSizeF(4.0 * u, 5.2 * u)), -50 * 16, 100 * 16);
        p.drawArc(QRectF(c + QPointF(0.2 * u, -4.2 * u), QSizeF(6.4 * u, 8.4 * u)), -45 * 16, 90 * 16);
    }
}

// A channel toggle under the response graph: a light tile whose mark at the
// left shows the channel's curve colour when its curve is drawn.
void styleChannelToggle(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const QString state = optionState(o);
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(state == QLatin1String("hover") ? Palette::kHover : QColor("#8b969d"), 1.0));
    p.setBrush(QColor(state == QLatin1String("hover") ? "#dde2e6" : "#c7cdd1"));
    p.drawRoundedRect(r, 3, 3);
    // The 7x7 mark sits 3 px from the left edge, centred vertically.
    const QRectF mark(r.left() + 3, r.center().y() - 3.5, 7, 7);
    // With no usable colour, QColor() stays invalid. The mark is then drawn as a hollow grey
    // square with a transparent fill.
    const QColor colour = optionColor(o, QStringLiteral("color"), QColor());
    p.setPen(QPen(colour.isValid() ? colour.darker(140) : QColor("#6b767d"), 1.0));
    p.setBrush(colour.isValid() ? colour : Qt::transparent);
    p.drawRect(mark);
}

// The output link button: a grey tile with a chain link when the channel is
// in no group, a solid tile in the group's colour otherwise.
void styleLinkTile(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const QColor colour = optionColor(o, QStringLiteral("color"), QColor());
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(colour.isValid() ? colour.darker(130) : Palette::kEdge, 1.0));
    p.setBrush(colour.isValid() ? colour : QColor("#4a5860"));
    p.drawRoundedRect(r, 4, 4);
    // A tile in a group is a plain coloured tile, and the function returns before drawing the
    // link.
    if (colour.isValid())
        return;
    const qreal h = r.height() * 0.32;
    const qreal w = r.width() * 0.36;
    p.setPen(roundPen(Palette::kText, 1.6));
    p.setBrush(Qt::NoBrush);
    // The two links overlap by 2 px around the centre, so they read as joined.
    p.drawRoundedRect(QRectF(r.center().x() - w + 1, r.center().y() - h / 2, w, h), h / 2, h / 2);
    p.drawRoundedRect(QRectF(r.center().x() - 1, r.center().y() - h / 2, w, h), h / 2, h / 2);
}

// ---- input source pictures ------------------------------------------------------------

void glyphOptical(QPainter &p, const QRectF &g)
{
    // The square optical socket with its light path.
    const qreal s = g.height() * 0.8;
    // The socket is 80% of the glyph height, with a round port in the middle and two short lines
    // above its top edge. It uses the pen and the empty brush set by styleSource.
    const QRectF sock(g.center().x() - s / 2, g.center().y() - s / 2, s, s);
    p.drawRoundedRect(sock, s * 0.18, s * 0.18);
    p.drawEllipse(sock.center(), s * 0.18, s * 0.18);
    p.drawLine(QPointF(sock.left() + s * 0.2, sock.top()), QPointF(sock.left() + s * 0.2, sock.top() - s * 0.12));
    p.drawLine(QPointF(sock.right() - s * 0.2, sock.top()), QPointF(sock.right() - s * 0.2, sock.top() - s * 0.12));
}

void glyphHighLevel(QPainter &p, const QRectF &g)
{
    // A speaker-level signal: a large sine wave between two terminals.
    const qreal h = g.height() * 0.35;
    QPainterPath wave;
    const int steps = 48;
    // The wave has 48 segments over the middle 70% of the width, covering 1.5 periods. Its
    // amplitude is 35% of the height, and the minus sign makes it rise first. The two terminals
    // sit at 8% and 92% of the width.
    for (int i = 0; i <= steps; ++i) {
        const qreal x = g.left() + g.width() * 0.15 + g.width() * 0.7 * i / steps;
        const qreal y = g.center().y() - h * std::sin(2 * M_PI * i / steps * 1.5);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.drawPath(wave);
    for (qreal fx : {0.08, 0.92})
        p.drawEllipse(QPointF(g.left() + g.width() * fx, g.center().y()), g.height() * 0.08, g.height() * 0.08);
}

void glyphLowLevel(QPainter &p, const QRectF &g)
{
    // Two RCA sockets: the low-level line inputs.
    const qreal d = g.height() * 0.34;
    // The two sockets sit at one third and two thirds of the width, each with an inner contact 35%
    // of its radius.
    for (qreal fx : {0.33, 0.67}) {
        const QPointF c(g.left() + g.width() * fx, g.center().y());
        p.drawEllipse(c, d, d);
        p.drawEllipse(c, d * 0.35, d * 0.35);
    }
}

void glyphBluetooth(QPainter &p, const QRectF &g)
{
    const qreal h = g.height() * 0.8;
    const qreal w = h * 0.32;
    const QPointF c = g.center();
    QPolygonF rune;
    // The six points form one continuous stroke: from upper left down to lower right, up the spine
    // to the top, down to upper right, then across to lower left. This draws the whole rune as a
    // single polyline.
    rune << QPointF(c.x() - w, c.y() - h * 0.22) << QPointF(c.x() + w, c.y() + h * 0.22)
         << QPointF(c.x(), c.y() + h / 2) << QPointF(c.x(), c.y() - h / 2) << QPointF(c.x() + w, c.y() - h * 0.22)
         << QPointF(c.x() - w, c.y() + h * 0.22);
    p.drawPolyline(rune);
}

void glyphOff(QPainter &p, const QRectF &g)
{
    const qreal rad = g.height() * 0.36;
    const QPointF c = g.center();
    // The arc starts at 120 degrees and runs 300 degrees, leaving a 60-degree gap centred at
    // twelve o'clock. The stem passes through that gap from 1.15 radii above the centre down to
    // 0.2.
    p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 120 * 16, 300 * 16);
    p.drawLine(c - QPointF(0, rad * 1.15), c - QPointF(0, rad * 0.2));
}

// An input source symbol on a transparent ground: the button draws its own frame
// around it.
void styleSource(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const QString glyph = o.value(QStringLiteral("glyph"));
    // The glyph box is twice as wide as it is tall, sized from 55% of the shorter side. For an
    // 80x40 image, side = 22 and the box is 44x22 at (18, 9).
    const qreal side = qMin(full.width(), full.height()) * 0.55;
    const QRectF g(full.center().x() - side, full.center().y() - side / 2, 2 * side, side);
    // Every source glyph is stroked with this 3 px round pen and no brush, so the glyph functions
    // set neither.
    p.setPen(roundPen(optionColor(o, QStringLiteral("color"), QColor("#cbd3db")), 3.0));
    p.setBrush(Qt::NoBrush);
    if (glyph == QLatin1String("optical"))
        glyphOptical(p, g);
    else if (glyph == QLatin1String("hilevel"))
        glyphHighLevel(p, g);
    else if (glyph == QLatin1String("lowlevel"))
        glyphLowLevel(p, g);
    else if (glyph == QLatin1String("bluetooth"))
        glyphBluetooth(p, g);
    else
        glyphOff(p, g);
}

// ---- check boxes ------------------------------------------------------------------------

// A check box mark: a dark square, filled in the accent with a white tick when
// ticked, its edge lit while hovered.
void styleCheckBox(QPainter &p, const QRectF &full, const PicOptions &o)
{
    const bool checked = optionState(o) == QLatin1String("checked");
    const bool hover = optionFlag(o, QStringLiteral("hover"));
    const QRectF r = full.adjusted(0.5, 0.5, -0.5, -0.5);
    // The hover flag overrides the edge in both the ticked and empty states.
    QColor edge = checked ? Palette::kAccent.darker(120) : Palette::kEdgeLight;
    if (hover)
        edge = Palette::kHover;
    p.setPen(QPen(edge, 1.0));
    p.setBrush(checked ? Palette::kAccent : Palette::kPanelDark);
    p.drawRoundedRect(r, 2, 2);
    // The tick reuses the 10-unit glyph from the status badges, scaled to the box.
    if (checked)
        glyphCheck(p, r);
}

const QMap<QString, StyleFn> &styles()
{
    // This table is built once, on the first call, as a function-local static. Its keys are the
    // style names callers pass to DrawPicture.
    static const QMap<QString, StyleFn> table{
        {QStringLiteral("icon"), styleIcon},     {QStringLiteral("button"), styleButton},
        {QStringLiteral("tile"), styleTile},     {QStringLiteral("switch"), styleSwitch},
        {QStringLiteral("combo"), styleCombo},   {QStringLiteral("groove"), styleGroove},
        {QStringLiteral("thumb"), styleThumb},   {QStringLiteral("ring"), styleRing},
        {QStringLiteral("speaker"), styleSpeaker}, {QStringLiteral("window"), styleWindowButton},
        {QStringLiteral("logo"), styleLogo},     {QStringLiteral("appicon"), styleAppIcon},
        {QStringLiteral("led"), styleLed},       {QStringLiteral("watermark"), styleWatermark},
        {QStringLiteral("browse"), styleBrowse},
        {QStringLiteral("capsule"), styleCapsule}, {QStringLiteral("dial"), styleDial},
        {QStringLiteral("car"), styleCar},       {QStringLiteral("carspeaker"), styleCarSpeaker},
        {QStringLiteral("unlink"), styleUnlink}, {QStringLiteral("mute"), styleMute},
        {QStringLiteral("chtoggle"), styleChannelToggle}, {QStringLiteral("linktile"), styleLinkTile},
        {QStringLiteral("source"), styleSource},
        {QStringLiteral("checkbox"), styleCheckBox},
    };
    return table;
}

} // namespace

QImage DrawPicture(const QString &style, int width, int height, const PicOptions &options)
{
    // An unknown name gives an empty std::function, so it is handled the same way as a zero or
    // negative size: a null QImage is returned.
    const auto fn = styles().value(style);
    if (!fn || width <= 0 || height <= 0)
        return {};
    // The transparent fill means any pixel a style does not paint stays fully transparent in the
    // result.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The style receives the whole image as its rectangle and applies its own insets.
    fn(p, QRectF(0, 0, width, height), options);
    return image;
}

QStringList PictureStyles()
{
    // QMap keeps its keys sorted, so the names come back in ascending order rather than the order
    // of the table.
    return styles().keys();
}
