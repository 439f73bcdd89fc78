// Draws the bitmaps of a Tunewell skin: the plate, the two face strips, the
// mini bar and the seek bar, at the sizes and face offsets the player
// expects, with magenta (the key colour) wherever the window or a face is
// clear. Usage: tw_skinart OUTPUT_FOLDER [PALETTE]   (palettes: default, ember)
#include "base/controls.h"
#include "skin/layout.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Opaque magenta. keyImage starts every strip except the seek pair in this colour, and any pixel
// left in it is where the window or a face is clear.
constexpr QRgb kKey = 0xFFFF00FF;

// Every colour the drawing functions use. main picks one of the two palettes by name and passes it
// by reference to each picture builder.
struct Palette {
    QColor outline, bodyTop, bodyBottom, bodyLight, bodyDark, band;
    QColor lcd, lcdEdge, lcdLine, lcdText;
    QColor wellFace, discDark, discGroove, discLabel, discLabelLight;
    QColor btnFace, btnLight, btnDark, btnPressed, glyph, glyphPressed;
    QColor litFace, litGlyph, play, pause, stop, exitGlyph;
    QColor slotFace, slotLight, slotDark, slotCur, slotCurLight;
    QColor seekFill, seekFillLight, title;
};

Palette defaultPalette()
{
    Palette p;
    p.outline = QColor(18, 17, 26);
    p.bodyTop = QColor(92, 89, 120);
    p.bodyBottom = QColor(58, 56, 80);
    p.bodyLight = QColor(132, 128, 166);
    p.bodyDark = QColor(34, 33, 48);
    p.band = QColor(44, 42, 62);
    p.lcd = QColor(17, 16, 27);
    p.lcdEdge = QColor(8, 8, 14);
    p.lcdLine = QColor(52, 50, 78);
    p.lcdText = QColor(110, 106, 150);
    p.wellFace = QColor(24, 23, 36);
    p.discDark = QColor(30, 29, 42);
    p.discGroove = QColor(46, 44, 64);
    p.discLabel = QColor(75, 72, 104);
    p.discLabelLight = QColor(154, 154, 199);
    p.btnFace = QColor(104, 101, 136);
    p.btnLight = QColor(160, 156, 198);
    p.btnDark = QColor(50, 48, 70);
    p.btnPressed = QColor(76, 73, 102);
    p.glyph = QColor(232, 230, 246);
    p.glyphPressed = QColor(200, 198, 220);
    p.litFace = QColor(62, 56, 40);
    p.litGlyph = QColor(247, 232, 147);
    p.play = QColor(160, 255, 160);
    p.pause = QColor(247, 222, 120);
    p.stop = QColor(255, 140, 130);
    p.exitGlyph = QColor(255, 190, 190);
    p.slotFace = QColor(104, 104, 156);
    p.slotLight = QColor(160, 160, 210);
    p.slotDark = QColor(54, 54, 88);
    p.slotCur = QColor(247, 232, 147);
    p.slotCurLight = QColor(255, 252, 225);
    p.seekFill = QColor(150, 200, 140);
    p.seekFillLight = QColor(200, 255, 190);
    p.title = QColor(182, 182, 220);
    return p;
}

Palette emberPalette()
{
    Palette p;
    p.outline = QColor(20, 10, 6);
    p.bodyTop = QColor(104, 70, 52);
    p.bodyBottom = QColor(62, 40, 30);
    p.bodyLight = QColor(150, 108, 82);
    p.bodyDark = QColor(36, 22, 16);
    p.band = QColor(46, 28, 20);
    p.lcd = QColor(22, 10, 6);
    p.lcdEdge = QColor(10, 4, 2);
    p.lcdLine = QColor(72, 38, 24);
    p.lcdText = QColor(150, 96, 64);
    p.wellFace = QColor(28, 14, 9);
    p.discDark = QColor(34, 20, 14);
    p.discGroove = QColor(54, 34, 24);
    p.discLabel = QColor(140, 60, 24);
    p.discLabelLight = QColor(255, 160, 80);
    p.btnFace = QColor(122, 86, 64);
    p.btnLight = QColor(176, 132, 100);
    p.btnDark = QColor(56, 34, 24);
    p.btnPressed = QColor(90, 60, 44);
    p.glyph = QColor(255, 232, 206);
    p.glyphPressed = QColor(226, 200, 170);
    p.litFace = QColor(80, 34, 12);
    p.litGlyph = QColor(255, 168, 64);
    p.play = QColor(255, 200, 90);
    p.pause = QColor(255, 168, 64);
    p.stop = QColor(255, 110, 80);
    p.exitGlyph = QColor(255, 170, 140);
    p.slotFace = QColor(150, 84, 50);
    p.slotLight = QColor(210, 140, 96);
    p.slotDark = QColor(76, 38, 20);
    p.slotCur = QColor(255, 176, 72);
    p.slotCurLight = QColor(255, 236, 190);
    p.seekFill = QColor(230, 120, 40);
    p.seekFillLight = QColor(255, 196, 120);
    p.title = QColor(240, 170, 110);
    return p;
}

// ---------------------------------------------------------------- pixels

using Glyph = std::vector<std::string>;

// Coordinates outside the image are ignored, so glyphs, grilles and rings that overhang an edge
// need no checks of their own.
void put(QImage &img, int x, int y, const QColor &c)
{
    if (img.rect().contains(x, y))
        img.setPixel(x, y, c.rgb());
}

// Both bounds are inclusive, because QRect's bottom() and right() are top + height - 1 and left +
// width - 1. A 2 x 2 rect therefore fills exactly four pixels.
void fill(QImage &img, const QRect &r, const QColor &c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            put(img, x, y, c);
}

// A rounded rectangle as a pixel mask: pixel centres within the corner arcs.
bool insideRounded(const QRect &r, int radius, int x, int y)
{
    if (!r.contains(x, y))
        return false;
    if (radius <= 0)
        return true;
    const double cx = x + 0.5, cy = y + 0.5;
    // Corner arc centres, measured on pixel borders rather than pixel centres, so that right and
    // bottom add one to QRect's inclusive edges.
    const double left = r.left() + radius, right = r.right() + 1 - radius;
    const double top = r.top() + radius, bottom = r.bottom() + 1 - radius;
    const double dx = cx < left ? left - cx : (cx > right ? cx - right : 0);
    const double dy = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0);
    // The extra 0.25 admits arc pixels whose centres fall just outside the circle. With radius 2
    // on QRect(0,0,10,10), pixel (0,0) has dx = dy = 1.5, and 4.5 > 4.25 keeps it clear. Pixel
    // (1,0) has dx = 0.5 and dy = 1.5, giving 2.5, so it is drawn.
    return dx * dx + dy * dy <= double(radius) * radius + 0.25;
}

// outline is the one-pixel edge; raised decides which bevel side takes light and which takes dark.
struct PanelStyle {
    QColor outline, face, light, dark;
    bool raised = true;
};

// Fills a rounded panel: outline ring, then a bevel ring (light top-left and
// dark bottom-right when raised, the other way round when sunk), then face.
void panel(QImage &img, const QRect &r, int radius, const PanelStyle &s,
           const std::function<QColor(int, int)> &faceAt = {})
{
    auto in = [&](int x, int y) { return insideRounded(r, radius, x, y); };
    // A pixel is on the ring when it is inside and at least one of its four neighbours is outside.
    // The outline is therefore one pixel wide and follows the rounded corners.
    auto ring = [&](int x, int y) {
        return in(x, y) && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1));
    };
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!in(x, y))
                continue;
            if (ring(x, y)) {
                put(img, x, y, s.outline);
                continue;
            }
            // The bevel is the layer just inside the ring. A pixel with ring to its left, top or
            // upper left is top-left, and one with ring to its right, bottom or lower right is
            // bottom-right. Pixels touching both, near the other two corners, keep the face
            // colour.
            const bool topLeft = ring(x - 1, y) || ring(x, y - 1) || ring(x - 1, y - 1);
            const bool bottomRight = ring(x + 1, y) || ring(x, y + 1) || ring(x + 1, y + 1);
            // faceAt, when given, colours the face per pixel (gradients, glow, sheen). It is asked
            // for every inside pixel off the ring, but its answer is used only where no bevel
            // applies.
            const QColor face = faceAt ? faceAt(x, y) : s.face;
            if (topLeft && !bottomRight)
                put(img, x, y, s.raised ? s.light : s.dark);
            else if (bottomRight && !topLeft)
                put(img, x, y, s.raised ? s.dark : s.light);
            else
                put(img, x, y, face);
        }
}

// Only '#' cells are painted, at (x + column, y + row). Every other character leaves the pixel
// below as it was, so glyphs lay over what is already drawn.
void glyph(QImage &img, int x, int y, const Glyph &g, const QColor &c)
{
    for (int row = 0; row < int(g.size()); ++row)
        for (int col = 0; col < int(g[row].size()); ++col)
            if (g[row][col] == '#')
                put(img, x + col, y + row, c);
}

// The first row's length is taken as the width of the whole glyph.
int glyphWidth(const Glyph &g) { return g.empty() ? 0 : int(g[0].size()); }

// A 3 x 5 pixel font (M and W five wide) for the few words the art needs.
const std::map<char, Glyph> &font()
{
    // Built once on first use. font().at throws std::out_of_range for any character not listed, so
    // every drawn word may use only these letters, digits and the space.
    static const std::map<char, Glyph> f{
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}},           {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'E', {"###", "#..", "##.", "#..", "###"}},           {'I', {"###", ".#.", ".#.", ".#.", "###"}},
        {'L', {"#..", "#..", "#..", "#..", "###"}},           {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'N', {"#.#", "###", "###", "###", "#.#"}},           {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
        {'P', {"##.", "#.#", "##.", "#..", "#.."}},           {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}},           {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
        {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}}, {'0', {"###", "#.#", "#.#", "#.#", "###"}},
        {'1', {".#.", "##.", ".#.", ".#.", "###"}},           {'2', {"##.", "..#", ".#.", "#..", "###"}},
        {'9', {"###", "#.#", "###", "..#", "##."}},           {' ', {"..", "..", "..", "..", ".."}},
    };
    return f;
}

int textWidth(const std::string &text)
{
    int w = 0;
    for (char ch : text)
        w += glyphWidth(font().at(ch)) + 1;
    // Each glyph is followed by a one-column gap, and the last gap is dropped. "LOOP" is 4 x 3 + 3
    // = 15 pixels wide, and empty text is 0.
    return w ? w - 1 : 0;
}

void text(QImage &img, int x, int y, const std::string &s, const QColor &c)
{
    for (char ch : s) {
        const Glyph &g = font().at(ch);
        glyph(img, x, y, g, c);
        // Advances by the glyph and its one-column gap, the same step textWidth counts.
        x += glyphWidth(g) + 1;
    }
}

// Reverses every row, turning the left-pointing previous glyphs into next glyphs. The argument is
// a copy, so the source constant is left unchanged.
Glyph mirrored(Glyph g)
{
    for (auto &row : g)
        row = std::string(row.rbegin(), row.rend());
    return g;
}

// ---------------------------------------------------------------- glyphs

const Glyph kExit{"##..##", ".####.", "..##..", "..##..", ".####.", "##..##"};
const Glyph kMiniExit{"#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
const Glyph kMin{"......", "......", "......", "......", "######", "######"};
const Glyph kMiniBar{"######", "######", "......", "..##..", ".####.", "######"};
const Glyph kPrevAlbum{"...##.", "..##..", ".##...", ".##...", "..##..", "...##."};
const Glyph kList{"#.####", "......", "#.####", "......", "#.####", "......"};
const Glyph kDisc{".####.", "##..##", "#.##.#", "#.##.#", "##..##", ".####."};
const Glyph kPlay{"#....", "##...", "###..", "####.", "###..", "##...", "#...."};
const Glyph kPause{"##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##"};
const Glyph kStop{"######", "######", "######", "######", "######", "######"};
const Glyph kPrev{"#...#...#", "#..##..##", "#.###.###", "#########", "#.###.###", "#..##..##", "#...#...#"};
const Glyph kMiniPrev{"#..#..#", "#.##.##", "#######", "#.##.##", "#..#..#"};
const Glyph kMiniPlay{"#..", "##.", "###", "##.", "#.."};
const Glyph kMiniPause{"##.##", "##.##", "##.##", "##.##", "##.##"};
const Glyph kMiniStop{"####", "####", "####", "####"};
const Glyph kRestore{"#####", "#####", "#...#", "#...#", "#####"};
const Glyph kNote{"..###", "..#.#", "..#..", "..#..", "###..", "###.."};

// ---------------------------------------------------------------- faces

QImage keyImage(int w, int h)
{
    // Format_RGB32 has no alpha, so clearness exists only as the key colour, which fills the whole
    // image at the start.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kKey);
    return img;
}

// A 10 x 10 top-bar button with a 5 x 5 glyph; pressed sinks and shifts it.
void smallButton(QImage &strip, int x0, const Palette &p, const Glyph &g, const QColor &glyphColour, bool pressed)
{
    // A pressed button sinks (raised is false), takes the pressed face, moves its glyph one row
    // down and darkens the glyph with darker(120). The unpressed form keeps the glyph colour.
    const PanelStyle s{p.outline, pressed ? p.btnPressed : p.btnFace, p.btnLight, p.btnDark, !pressed};
    panel(strip, QRect(x0, 0, 10, 10), 2, s);
    glyph(strip, x0 + 2, 2 + (pressed ? 1 : 0), g, pressed ? glyphColour.darker(120) : glyphColour);
}

// A 24 x 12 control face. Lit faces (a mode that is on, the play state)
// sink and glow; pressed ones sink and shift their glyph.
enum class Look { Normal, Lit, Pressed };
void wideButton(QImage &strip, int x0, int y0, const Palette &p,
                const std::function<void(QImage &, int, int, const QColor &)> &draw, Look look, const QColor &litColour)
{
    // Normal keeps the button face and glyph colour, Lit takes litFace and the caller's colour,
    // and Pressed takes both pressed colours. Only Normal is raised, so Lit and Pressed faces both
    // sink.
    QColor face = p.btnFace, glyphColour = p.glyph;
    if (look == Look::Lit) {
        face = p.litFace;
        glyphColour = litColour;
    } else if (look == Look::Pressed) {
        face = p.btnPressed;
        glyphColour = p.glyphPressed;
    }
    const PanelStyle s{p.outline, face, p.btnLight, p.btnDark, look == Look::Normal};
    if (look == Look::Lit) {
        // A soft glow from the middle of a lit face.
        const QColor glow = litColour;
        panel(strip, QRect(x0, y0, 24, 12), 3, s, [&](int x, int y) {
            // dx and dy scale the distance from the face centre (x0 + 11.5, y0 + 5.5) by the half
            // width and half height. t is 0.35 at the centre and 0 on the ellipse through the edge
            // midpoints, so the centre pixel moves 35 percent of the way to the glow colour.
            const double dx = (x - (x0 + 11.5)) / 12.0, dy = (y - (y0 + 5.5)) / 6.0;
            const double t = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy)) * 0.35;
            return QColor(int(face.red() + (glow.red() - face.red()) * t),
                          int(face.green() + (glow.green() - face.green()) * t),
                          int(face.blue() + (glow.blue() - face.blue()) * t));
        });
    } else {
        panel(strip, QRect(x0, y0, 24, 12), 3, s);
    }
    // Only a pressed face moves its glyph, one pixel right and down; lit faces keep it in place.
    const int d = look == Look::Pressed ? 1 : 0;
    draw(strip, x0 + d, y0 + d, glyphColour);
}

QImage topBarStrip(const Palette &p)
{
    // Every face where the player's face table looks for it.
    QImage strip = keyImage(140, 10);
    // Each button is drawn twice, unpressed at its normal face and pressed at its lit face. The
    // strip is a single 10-pixel row, so only the x of each faceSpec position is used.
    const struct {
        tw::Face face;
        Glyph g;
        QColor c;
    } buttons[] = {
        {tw::Face::PExit, kExit, p.exitGlyph},
        {tw::Face::PmBar, kMiniBar, p.glyph},
        {tw::Face::Pmin, kMin, p.glyph},
        {tw::Face::PpAl, kPrevAlbum, p.glyph},
        {tw::Face::PnAl, mirrored(kPrevAlbum), p.glyph},
    };
    for (const auto &b : buttons) {
        const tw::FaceSpec &spec = tw::faceSpec(b.face);
        smallButton(strip, spec.normal.x(), p, b.g, b.c, false);
        smallButton(strip, spec.lit.x(), p, b.g, b.c, true);
    }
    // The playlist switch shows what a click brings: the disc (cover) while
    // the playlist is open, the list while the cover is shown.
    const tw::FaceSpec &toggle = tw::faceSpec(tw::Face::PSwitch);
    smallButton(strip, toggle.normal.x(), p, kDisc, p.glyph, false);
    // Both switch faces are drawn unpressed and differ only in their glyph.
    smallButton(strip, toggle.lit.x(), p, kList, p.glyph, false);
    // Album slot in use, and the current album's light painted over it.
    const tw::FaceSpec &slot = tw::faceSpec(tw::Face::PAlbum);
    panel(strip, QRect(slot.normal, slot.size), 2, PanelStyle{p.outline, p.slotFace, p.slotLight, p.slotDark, true});
    const int lit = slot.lit.x();
    // The light is a 6 x 6 square at offsets 2 to 7 from the lit face's x, with its four corner
    // pixels left in key colour. The light shade covers (3,2), (2,3) and (3,3), since (2,2) is a
    // clear corner.
    for (int y = 2; y <= 7; ++y)
        for (int x = 2; x <= 7; ++x) {
            const bool corner = (x == 2 || x == 7) && (y == 2 || y == 7);
            if (!corner)
                put(strip, lit + x, y, (x <= 3 && y <= 3) ? p.slotCurLight : p.slotCur);
        }
    put(strip, lit + 3, 3, p.slotCurLight);
    return strip;
}

QImage controlStrip(const Palette &p)
{
    QImage strip = keyImage(216, 24);
    // Centres the word across the 24-pixel face, three rows down. "INTRO" is 5 x 3 + 4 = 19 wide,
    // so it starts (24 - 19) / 2 = 2 pixels in.
    auto word = [](const std::string &w) {
        return [w](QImage &img, int x, int y, const QColor &c) { text(img, x + (24 - textWidth(w)) / 2, y + 3, w, c); };
    };
    // Centres a glyph horizontally and lowers it by dy. kPrev is nine wide, so it starts (24 - 9)
    // / 2 = 7 pixels in. kStop is six rows high and uses dy 3, while the seven-row glyphs use 2.
    auto shape = [](const Glyph &g, int dy) {
        return [g, dy](QImage &img, int x, int y, const QColor &c) {
            glyph(img, x + (24 - glyphWidth(g)) / 2, y + dy, g, c);
        };
    };
    // lit is the look of each face's second drawing. Mode and state faces glow in litColour; prev
    // and next appear only pressed, and wideButton ignores their litColour.
    const struct {
        tw::Face face;
        std::function<void(QImage &, int, int, const QColor &)> draw;
        Look lit;
        QColor litColour;
    } faces[] = {
        {tw::Face::Pintro, word("INTRO"), Look::Lit, p.litGlyph},
        {tw::Face::Prepeat, word("LOOP"), Look::Lit, p.litGlyph},
        {tw::Face::Prandom, word("RAND"), Look::Lit, p.litGlyph},
        {tw::Face::Pmute, word("MUTE"), Look::Lit, p.stop},
        {tw::Face::Pprev, shape(kPrev, 2), Look::Pressed, p.glyph},
        {tw::Face::Pplay, shape(kPlay, 2), Look::Lit, p.play},
        {tw::Face::Ppause, shape(kPause, 2), Look::Lit, p.pause},
        {tw::Face::Pstop, shape(kStop, 3), Look::Lit, p.stop},
        {tw::Face::Pnext, shape(mirrored(kPrev), 2), Look::Pressed, p.glyph},
    };
    for (const auto &f : faces) {
        const tw::FaceSpec &spec = tw::faceSpec(f.face);
        // Both the x and y of each position come from faceSpec. The first drawing is always
        // Normal, and the second is in the face's own look.
        wideButton(strip, spec.normal.x(), spec.normal.y(), p, f.draw, Look::Normal, f.litColour);
        wideButton(strip, spec.lit.x(), spec.lit.y(), p, f.draw, f.lit, f.litColour);
    }
    return strip;
}

// ---------------------------------------------------------------- plate

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                  int(a.blue() + (b.blue() - a.blue()) * t));
}

void lcdPanel(QImage &img, const QRect &r, const Palette &p)
{
    panel(img, r, 2, PanelStyle{p.lcdEdge, p.lcd, p.bodyLight, p.bodyDark, false}, [&](int, int y) {
        // A faint sheen on the upper part of the glass.
        const double t = double(y - r.top()) / r.height();
        // Only the top 35 percent of the glass is tinted. The top row moves (0.35 - 0) x 0.35,
        // about 12 percent, toward lcdLine, fading to nothing at t = 0.35.
        return t < 0.35 ? mix(p.lcd, p.lcdLine, (0.35 - t) * 0.35) : p.lcd;
    });
}

void dottedLine(QImage &img, int x0, int x1, int y, const QColor &c)
{
    // Every other pixel from x0 through x1 inclusive, starting at x0.
    for (int x = x0; x <= x1; x += 2)
        put(img, x, y, c);
}

void grille(QImage &img, const QRect &r, const Palette &p)
{
    // A 3-pixel grid of dark dots, each with a light dot one pixel to its lower right. The light
    // dots of the last column and row can reach one pixel past r.
    for (int y = r.top(); y <= r.bottom(); y += 3)
        for (int x = r.left(); x <= r.right(); x += 3) {
            put(img, x, y, p.bodyDark);
            put(img, x + 1, y + 1, p.bodyLight);
        }
}

void coverPlaceholder(QImage &img, const QRect &r, const Palette &p)
{
    fill(img, r, p.wellFace);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center() + QPointF(0.5, 0.5);
    const double radius = r.width() * 0.40;
    QRadialGradient g(c, radius);
    g.setColorAt(0.0, p.discGroove);
    g.setColorAt(1.0, p.discDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawEllipse(c, radius, radius);
    painter.setBrush(Qt::NoBrush);
    // Grooves are drawn every 4 pixels inward from 4 inside the rim, while the radius stays above
    // 42 percent. For a well 100 wide, radius 40 gives rings at 36, 32, 28, 24 and 20, and 16 is
    // below 16.8.
    for (double rr = radius - 4; rr > radius * 0.42; rr -= 4) {
        painter.setPen(QPen(mix(p.discDark, p.discGroove, 0.8), 1));
        painter.drawEllipse(c, rr, rr);
    }
    // A highlight across the grooves.
    painter.setPen(QPen(mix(p.discGroove, p.title, 0.25), 2));
    // QPainter angles are in sixteenths of a degree, counter-clockwise from three o'clock. The
    // highlight therefore runs from 100 to 150 degrees, on the upper left.
    painter.drawArc(QRectF(c.x() - radius + 8, c.y() - radius + 8, 2 * radius - 16, 2 * radius - 16), 100 * 16,
                    50 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.discLabel);
    // The label, then a small light centre, then a 2-pixel hole in the well's colour.
    painter.drawEllipse(c, radius * 0.34, radius * 0.34);
    painter.setBrush(p.discLabelLight);
    painter.drawEllipse(c, radius * 0.07, radius * 0.07);
    painter.setBrush(p.wellFace);
    painter.drawEllipse(c, 2.0, 2.0);
}

QImage plate(const Palette &p)
{
    // The controls stand where the player's layout puts them on a plate of this size.
    const tw::SkinLayout layout = tw::LayoutSkin(QSize(350, 175));
    QImage img = keyImage(350, 175);
    const QRect body(0, 0, 350, 175);
    // The body: a vertical gradient with a fine brushed texture.
    panel(img, body, 7, PanelStyle{p.outline, p.bodyTop, p.bodyLight, p.bodyDark, true}, [&](int x, int y) {
        QColor c = mix(p.bodyTop, p.bodyBottom, double(y) / body.height());
        // A pixel where 7x + 13y is a multiple of 5 is lightened 4 percent; other pixels on odd
        // rows get 2 percent and those on even rows none. At (0,0) the sum is 0, so that pixel
        // takes 4.
        const int grain = ((x * 7 + y * 13) % 5 == 0) ? 4 : (y % 2 ? 2 : 0);
        return c.lighter(100 + grain);
    });
    // The title band with the name and a note.
    for (int y = 2; y <= 11; ++y)
        for (int x = 2; x <= 347; ++x)
            if (insideRounded(QRect(2, 2, 346, 10), 4, x, y))
                put(img, x, y, mix(p.band, p.bodyBottom, (y - 2) / 20.0));
    for (int x = 4; x <= 345; ++x)
        put(img, x, 12, p.bodyLight.darker(130));
    glyph(img, 9, 4, {"..#", "..#", "..#", "###", "##."}, p.title);
    text(img, 15, 4, "TUNEWELL", p.title);

    // The cover well: the cover, or the playlist, sits in it; an empty one shows a disc.
    const QRect cover = layout.imgCover;
    // A square sunk frame two pixels larger all round. Its outline and single bevel pixel remain,
    // and coverPlaceholder then paints over the face inside.
    panel(img, cover.adjusted(-2, -2, 2, 2), 0, PanelStyle{p.outline, p.wellFace, p.bodyLight, p.bodyDark, false});
    coverPlaceholder(img, cover, p);

    // The album display and its 27 slots, numbered at each row's start.
    lcdPanel(img, QRect(165, 13, 176, 68), p);
    dottedLine(img, 170, 335, 30, p.lcdLine);
    const char *rowNames[] = {"1", "10", "19"};
    for (int r = 0; r < 3; ++r) {
        const QRect first = layout.hotSpot(tw::HsAlbum(9 * r));
        // The row number is right-aligned to the row's first slot. Its last column falls at
        // first.left() - 5, leaving four clear columns; "10" is 3 + 1 + 3 = 7 wide.
        text(img, first.left() - 3 - textWidth(rowNames[r]) - 1, first.top() + 3, rowNames[r], p.lcdText);
        for (int c = 0; c < 9; ++c) {
            // Slots are numbered row by row, nine per row, so the three rows hold slots 0 to 26.
            const QRect slot = layout.hotSpot(tw::HsAlbum(9 * r + c));
            for (int y = slot.top(); y <= slot.bottom(); ++y)
                for (int x = slot.left(); x <= slot.right(); ++x) {
                    const bool edge = x == slot.left() || x == slot.right() || y == slot.top() || y == slot.bottom();
                    const bool corner =
                        (x == slot.left() || x == slot.right()) && (y == slot.top() || y == slot.bottom());
                    // Each slot's outline leaves its four corner pixels unpainted, and a 2 x 2 dot
                    // goes four pixels in from its top-left.
                    if (edge && !corner)
                        put(img, x, y, p.lcdLine);
                }
            fill(img, QRect(slot.left() + 4, slot.top() + 4, 2, 2), p.lcdLine);
        }
    }

    // The mode buttons' row: a caption at its left.
    text(img, 170, 86, "MODE", p.bodyLight);

    // The track display: rates, name, track, times and the seek groove.
    lcdPanel(img, QRect(165, 97, 176, 53), p);
    dottedLine(img, 170, 335, 112, p.lcdLine);

    // The transport tray and two speaker grilles beside it.
    panel(img, QRect(186, 152, 132, 18), 3,
          PanelStyle{p.outline, p.bodyDark.lighter(115), p.bodyLight, p.bodyDark, false});
    grille(img, QRect(168, 155, 15, 12), p);
    grille(img, QRect(322, 155, 18, 12), p);
    return img;
}

QImage rollup(const Palette &p)
{
    // The mini bar: a 140 x 12 body with a top-to-bottom gradient and a dark display area at its
    // left.
    QImage img = keyImage(140, 12);
    panel(img, QRect(0, 0, 140, 12), 5, PanelStyle{p.outline, p.bodyTop, p.bodyLight, p.bodyDark, true},
          [&](int, int y) { return mix(p.bodyTop, p.bodyBottom, y / 12.0); });
    fill(img, QRect(6, 1, 25, 10), p.lcd);
    const struct {
        int x;
        Glyph g;
    } buttons[] = {{34, kMiniPrev},           {48, kMiniPlay}, {62, kMiniPause}, {76, kMiniStop},
                   {90, mirrored(kMiniPrev)}, {112, kRestore}, {126, kMiniExit}};
    // Each glyph is centred in a 12-pixel cell starting at b.x. A bodyDark copy one pixel right
    // and down is drawn first as a shadow, and the cell at 126 takes the exit colour.
    for (const auto &b : buttons) {
        const int w = glyphWidth(b.g), h = int(b.g.size());
        const int x = b.x + (12 - w) / 2, y = (12 - h) / 2;
        glyph(img, x + 1, y + 1, b.g, p.bodyDark);
        glyph(img, x, y, b.g, b.x == 126 ? p.exitGlyph : p.glyph);
    }
    // A two-pixel groove, dark then light, between the next button and restore.
    for (int y = 3; y <= 8; ++y) {
        put(img, 106, y, p.bodyDark);
        put(img, 107, y, p.bodyLight);
    }
    return img;
}

QImage seekBack(const Palette &p)
{
    // Drawn inside the display, so its corners take the display's colour.
    QImage img(169, 7, QImage::Format_RGB32);
    img.fill(p.lcd);
    panel(img, QRect(0, 1, 169, 5), 2, PanelStyle{p.lcdEdge, p.lcdEdge, p.lcdLine, p.lcdLine.darker(140), false});
    // Tick marks on row 0 every 16 pixels from x = 8, eleven in all (8, 24, ... 168).
    for (int x = 8; x < 169; x += 16)
        put(img, x, 0, p.lcdLine);
    return img;
}

QImage seekFore(const Palette &p)
{
    // Every pixel is set below, so no fill is needed: a light upper row over the fill row.
    QImage img(165, 2, QImage::Format_RGB32);
    for (int x = 0; x < 165; ++x) {
        put(img, x, 0, p.seekFillLight);
        put(img, x, 1, p.seekFill);
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 means a usage or palette error; 1 means the folder or a file could not be made.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [default|ember]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::string name = argc > 2 ? argv[2] : "default";
    Palette p;
    if (name == "default") {
        p = defaultPalette();
    } else if (name == "ember") {
        p = emberPalette();
    } else {
        std::fprintf(stderr, "%s: unknown palette %s\n", argv[0], name.c_str());
        return 2;
    }
    // QDir::mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "%s: cannot create %s\n", argv[0], argv[1]);
        return 1;
    }
    // All six pictures are built before any is written. A failed write stops at that file, and the
    // files written before it remain.
    const struct {
        const char *file;
        QImage image;
    } pictures[] = {
        {"plate.bmp", plate(p)},   {"buttons.bmp", topBarStrip(p)}, {"controls.bmp", controlStrip(p)},
        {"rollup.bmp", rollup(p)}, {"seekback.bmp", seekBack(p)},   {"seekfore.bmp", seekFore(p)},
    };
    for (const auto &pic : pictures) {
        const QString path = out + QLatin1Char('/') + QLatin1String(pic.file);
        // Converted to RGB888, three bytes per pixel with no alpha, then saved in BMP format.
        if (!pic.image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
    }
    return 0;
}
