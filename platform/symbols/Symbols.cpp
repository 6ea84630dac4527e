#include "Symbols.h"

#include "Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

namespace vl::Symbols {

namespace {

const QHash<QString, char16_t>& table() {
    static const QHash<QString, char16_t> t{
        {QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), 0xe89f}, // open_with
        {QStringLiteral("pin.fill"), 0xf10d},                                   // push_pin
        {QStringLiteral("rectangle.badge.checkmark"), 0xf0c5},                  // fact_check
        {QStringLiteral("pencil"), 0xe3c9},                                     // edit
        {QStringLiteral("chevron.down"), 0xe5cf},                               // expand_more
        {QStringLiteral("chevron.up"), 0xe5ce},                                 // expand_less
        {QStringLiteral("chevron.left"), 0xe5cb},                               // chevron_left
        {QStringLiteral("chevron.right"), 0xe5cc},                              // chevron_right
        {QStringLiteral("line.3.horizontal"), 0xe5d2},                          // menu
        {QStringLiteral("waveform"), 0xe1b8},                                   // graphic_eq
        {QStringLiteral("play.fill"), 0xe037},                                  // play_arrow
        {QStringLiteral("stop.fill"), 0xe047},                                  // stop
        {QStringLiteral("doc.on.doc"), 0xe14d},                                 // content_copy
        {QStringLiteral("folder"), 0xe2c7},                                     // folder
        {QStringLiteral("star.fill"), 0xe838},                                  // star
        {QStringLiteral("eye.slash.fill"), 0xe8f5},                             // visibility_off
        {QStringLiteral("folder.fill"), 0xe2c7},                                // folder
        {QStringLiteral("circle.hexagongrid"), 0xe3ea},                         // grain
        {QStringLiteral("dot.radiowaves.left.and.right"), 0xe1e2},              // wifi_tethering
        {QStringLiteral("flame.fill"), 0xe80e},                                 // whatshot
        {QStringLiteral("gauge.with.needle"), 0xe9e4},                          // speed
        {QStringLiteral("line.3.horizontal.decrease"), 0xe152},                 // filter_list
        {QStringLiteral("questionmark.square"), 0xe8fd},                        // help_outline
        {QStringLiteral("slider.horizontal.3"), 0xe429},                        // tune
        {QStringLiteral("square.grid.2x2"), 0xe5c3},                            // apps
        {QStringLiteral("rectangle.grid.1x2"), 0xe8e9},                         // view_agenda
        {QStringLiteral("books.vertical"), 0xe02f},                             // library_books
        {QStringLiteral("tuningfork"), 0x03a8},    // Ψ of the text font: the icon font has no tuning fork
        {QStringLiteral("water.waves"), 0xe176},   // waves
        {QStringLiteral("waveform.path"), 0xe922}, // timeline
        {QStringLiteral("wrench.and.screwdriver"), 0xe869},          // build
        {QStringLiteral("square.and.arrow.down.on.square"), 0xe168}, // move_to_inbox
        {QStringLiteral("music.note.list"), 0xe03d},                 // queue_music
        {QStringLiteral("bolt.horizontal.fill"), 0xe3e7},            // flash_on
        {QStringLiteral("bolt.horizontal"), 0xe932},                 // offline_bolt
        // The kinds of shortcut items and the editors' controls.
        {QStringLiteral("list.bullet.rectangle"), 0xe896},         // list_alt
        {QStringLiteral("keyboard"), 0xe312},                      // keyboard
        {QStringLiteral("list.number"), 0xe242},                   // format_list_numbered
        {QStringLiteral("slider.vertical.3"), 0xe429},             // tune
        {QStringLiteral("trash"), 0xe872},                         // delete
        {QStringLiteral("arrow.right.square"), 0xe879},            // exit_to_app
        {QStringLiteral("plus.circle"), 0xe148},                   // add_circle_outline
        {QStringLiteral("xmark"), 0xe5cd},                         // close
        {QStringLiteral("exclamationmark.triangle.fill"), 0xe002}, // warning
        {QStringLiteral("questionmark"), 0xeb8b},                  // question_mark
        {QStringLiteral("plus"), 0xe145},                          // add
        // The pad icons.
        {QStringLiteral("arrow.up.to.line"), 0xe25a},                             // vertical_align_top
        {QStringLiteral("plus.rectangle"), 0xe146},                               // add_box
        {QStringLiteral("plus.square.on.square"), 0xe02e},                        // library_add
        {QStringLiteral("arrow.right.and.line.vertical.and.arrow.left"), 0xe252}, // merge_type
        {QStringLiteral("scissors"), 0xe14e},                                     // content_cut
        {QStringLiteral("flag"), 0xe153},                                         // flag
        {QStringLiteral("repeat"), 0xe040},                                       // repeat
        {QStringLiteral("power"), 0xe8ac},                                        // power_settings_new
        {QStringLiteral("record.circle"), 0xe837},                                // radio_button_checked
        {QStringLiteral("music.note"), 0xe405},                                   // music_note
        {QStringLiteral("pianokeys"), 0xe521},                                    // piano
        {QStringLiteral("speaker.wave.2"), 0xe050},                               // volume_up
        {QStringLiteral("eye.slash"), 0xe8f5},                                    // visibility_off
        {QStringLiteral("eye"), 0xe8f4},                                          // visibility
        {QStringLiteral("square.and.arrow.down"), 0xe2c4},                        // file_download
        {QStringLiteral("square.and.arrow.up"), 0xe2c6},                          // file_upload
        {QStringLiteral("magnifyingglass"), 0xe8b6},                              // search
        {QStringLiteral("arrow.uturn.backward"), 0xe166},                         // undo
        {QStringLiteral("star"), 0xe838},                                         // star
        {QStringLiteral("bolt"), 0xe3e7},                                         // flash_on
        {QStringLiteral("wand.and.stars"), 0xe663},                               // auto_fix_high
        {QStringLiteral("timer"), 0xe425},                                        // timer
        {QStringLiteral("dial.high"), 0xe9e4},                                    // speed
        {QStringLiteral("tag"), 0xe892},                                          // label
        {QStringLiteral("lock"), 0xe897},                                         // lock
        {QStringLiteral("hand.raised.fill"), 0xe925},                             // pan_tool
        // The palette column's header, fields and section titles.
        {QStringLiteral("ellipsis.circle"), 0xe5d3},     // more_horiz
        {QStringLiteral("questionmark.circle"), 0xe8fd}, // help_outline
        {QStringLiteral("hourglass"), 0xe88b},           // hourglass_empty
        {QStringLiteral("xmark.circle.fill"), 0xe5c9},   // cancel
        {QStringLiteral("folder.badge.plus"), 0xe2cc},   // create_new_folder
        // The patch groups' rows.
        {QStringLiteral("music.quarternote.3"), 0xe030}, // library_music
        {QStringLiteral("horn"), 0xef49},                // campaign
        {QStringLiteral("wind"), 0xefd8},                // air
        {QStringLiteral("person.3"), 0xe7fb},            // people
        {QStringLiteral("sparkles"), 0xe3e4},            // flare
        {QStringLiteral("ipad.landscape"), 0xe331},      // tablet_mac: its home button tells it from a box
        {QStringLiteral("ipad.landscape.badge.exclamationmark"), 0xe0db}, // phonelink_erase
        {QStringLiteral("desktopcomputer"), 0xe30c},                      // desktop_windows
        {QStringLiteral("macwindow.on.rectangle"), 0xe89e},               // open_in_new
        {QStringLiteral("arrow.clockwise"), 0xe5d5},                      // refresh
        {QStringLiteral("list.bullet"), 0xe241},                          // format_list_bulleted
        {QStringLiteral("cursorarrow.click.2"), 0xe913},                  // touch_app
        // The plug-in folders' icons.
        {QStringLiteral("heart.fill"), 0xe87d},               // favorite
        {QStringLiteral("bolt.fill"), 0xe3e7},                // flash_on
        {QStringLiteral("moon.stars.fill"), 0xea46},          // nights_stay
        {QStringLiteral("music.mic"), 0xe029},                // mic
        {QStringLiteral("headphones"), 0xe310},               // headset
        {QStringLiteral("hifispeaker.fill"), 0xe32d},         // speaker
        {QStringLiteral("dial.medium.fill"), 0xe01b},         // av_timer, a knob with its scale
        {QStringLiteral("film.fill"), 0xe02c},                // movie
        {QStringLiteral("theatermasks.fill"), 0xea66},        // theater_comedy
        {QStringLiteral("leaf.fill"), 0xea35},                // eco
        {QStringLiteral("drop.fill"), 0xe91c},                // opacity
        {QStringLiteral("snowflake"), 0xeb3b},                // ac_unit
        {QStringLiteral("cloud.fill"), 0xe2bd},               // cloud
        {QStringLiteral("sun.max.fill"), 0xe430},             // wb_sunny
        {QStringLiteral("globe.europe.africa.fill"), 0xe80b}, // public
        {QStringLiteral("flag.fill"), 0xe153},                // flag
        {QStringLiteral("tag.fill"), 0xe54e},                 // local_offer
        // The classic library view.
        {QStringLiteral("questionmark.circle"), 0xe8fd},  // help_outline
        {QStringLiteral("photo.on.rectangle"), 0xe413},   // photo_library
        {QStringLiteral("list.bullet.indent"), 0xe23e},   // format_indent_increase
        {QStringLiteral("checkmark.circle"), 0xe92d},     // check_circle_outline
        {QStringLiteral("checkmark"), 0xe5ca},            // check
        {QStringLiteral("square.grid.2x2.fill"), 0xe5c3}, // apps
    };
    return t;
}

// ---- Shapes of our own, for what the font has no glyph of ----
// Drawn on the font's grid: 24 units a side, the ink within 2..22, lines 2 units thick, filled.

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath ellipse(QPointF centre, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The outline of `path` as a band `width` wide, round at its ends.
QPainterPath stroked(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath line(QPointF from, QPointF to, double width) {
    QPainterPath path(from);
    path.lineTo(to);
    return stroked(path, width);
}

// `path` scaled to reach 20 units on its longer side and centred on the grid, as the font's glyphs.
QPainterPath fitted(const QPainterPath& path) {
    const QRectF box = path.boundingRect();
    const double scale = 20.0 / std::max(box.width(), box.height());
    QTransform t;
    t.translate(12, 12);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(path).simplified();
}

// An acoustic guitar, its neck up to the right: two bouts with the sound hole and the bridge cut
// out, the neck and the head.
QPainterPath guitar() {
    QPainterPath body = circle({0, 0.5}, 3.9).united(circle({0, 6.3}, 5.1));
    body = body.subtracted(circle({0, 2.5}, 1.5));
    body = body.subtracted(roundedRect({-2.5, 7.6, 5, 1.3}, 0.4));
    QPainterPath whole = body.united(roundedRect({-1.2, -9.6, 2.4, 8}, 0.2));
    whole = whole.united(roundedRect({-1.9, -13.2, 3.8, 4.2}, 0.9));
    return fitted(QTransform().rotate(40).map(whole));
}

// A snare drum seen from above its rim: the head, the shell under a gap with its lacing cut out,
// and two sticks.
QPainterPath drum() {
    const QPainterPath head = ellipse({12, 10}, 8.5, 3.2);
    QPainterPath shell = QPainterPath();
    shell.addRect(3.5, 10, 17, 8);
    shell = shell.united(ellipse({12, 18}, 8.5, 3.2));
    shell = shell.subtracted(stroked(head, 2.4)).subtracted(head);
    QPainterPath lacing({5.6, 15.2});
    for (const QPointF at : {QPointF(8.8, 19.4), QPointF(12, 15.6), QPointF(15.2, 19.4), QPointF(18.4, 15.2)})
        lacing.lineTo(at);
    shell = shell.subtracted(stroked(lacing, 1.3));
    QPainterPath whole = shell.united(head);
    whole = whole.united(line({4.2, 2.2}, {10.2, 7.2}, 1.8)).united(line({19.8, 2.2}, {13.8, 7.2}, 1.8));
    return fitted(whole);
}

// A crown of three points, each with a ball, over its band.
QPainterPath crown() {
    QPainterPath whole = polygon({{3, 8}, {8, 12.5}, {12, 5.5}, {16, 12.5}, {21, 8}, {19, 17}, {5, 17}});
    for (const QPointF tip : {QPointF(3, 7.2), QPointF(12, 4.6), QPointF(21, 7.2)})
        whole = whole.united(circle(tip, 1.8));
    return fitted(whole.united(roundedRect({5, 18.6, 14, 2.6}, 0.8)));
}

// A metronome: the case as a frame on its solid foot, the pendulum swung out to the right with its
// weight.
QPainterPath metronome() {
    QPainterPath frame = polygon({{8.8, 2.5}, {15.2, 2.5}, {20, 21.5}, {4, 21.5}});
    frame = frame.subtracted(polygon({{10.4, 4.6}, {13.6, 4.6}, {16.4, 15}, {7.6, 15}}));
    const QPointF pivot(12, 15.5), end(18.6, 3);
    QPainterPath whole = frame.united(line(pivot, end, 1.8));
    const QPointF weight = pivot + 0.55 * (end - pivot);
    QTransform t;
    t.translate(weight.x(), weight.y());
    t.rotate(-62);
    whole = whole.united(t.map(roundedRect({-1.2, -2.1, 2.4, 4.2}, 0.6)));
    return fitted(whole);
}

// Each drawn shape is built at its first use: the unions and cuts of its parts are slow.
template <QPainterPath (*build)()> const QPainterPath& once() {
    static const QPainterPath path = build();
    return path;
}

using DrawnShape = const QPainterPath& (*)();

const QHash<QString, DrawnShape>& shapes() {
    static const QHash<QString, DrawnShape> s{
        {QStringLiteral("guitars"), &once<guitar>},
        {QStringLiteral("guitars.fill"), &once<guitar>},
        {QStringLiteral("drum.fill"), &once<drum>},
        {QStringLiteral("cylinder.split.1x2"), &once<drum>},
        {QStringLiteral("crown.fill"), &once<crown>},
        {QStringLiteral("metronome"), &once<metronome>},
        {QStringLiteral("metronome.fill"), &once<metronome>},
    };
    return s;
}

// The font's square "stop" glyph, 6..18 on the grid: it places the grid where the font draws.
constexpr char16_t gridSquare = 0xe047;

const QString& family() {
    static const QString f = Fonts::registerNamed(QStringLiteral("MaterialIcons-Regular"));
    return f;
}

} // namespace

QString glyph(const QString& name) {
    const auto it = table().constFind(name);
    return it == table().constEnd() ? QString() : QString(QChar(*it));
}

bool known(const QString& name) {
    return table().contains(name) || shapes().contains(name);
}

bool drawnShape(const QString& name) {
    return shapes().contains(name);
}

QPainterPath shape(const QString& name) {
    const DrawnShape drawn = shapes().value(name);
    return drawn ? drawn() : QPainterPath();
}

QTransform grid(const QRectF& rect, const QFont& font, QPaintDevice* device) {
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const QChar square(gridSquare);
    const QRectF ink = metrics.inFont(square) ? metrics.boundingRect(square) : QRectF();
    QTransform t;
    if (ink.width() <= 0) {
        // No icon font: a square of the line's height, centred.
        const double unit = metrics.height() / 24;
        t.translate(rect.center().x() - 12 * unit, rect.center().y() - 12 * unit);
        t.scale(unit, unit);
        return t;
    }
    // Where drawText(rect, Qt::AlignCenter) puts a glyph: its advance centred across, its line
    // centred down.
    const double unit = ink.width() / 12;
    const double left = rect.center().x() - metrics.horizontalAdvance(square) / 2;
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    t.translate(left + ink.left() - 6 * unit, baseline + ink.top() - 6 * unit);
    t.scale(unit, unit);
    return t;
}

void draw(QPainter& painter, const QRectF& rect, const QString& name, const QFont& font) {
    painter.save();
    if (drawnShape(name)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(grid(rect, font, painter.device()).map(shape(name)), painter.pen().color());
    } else {
        painter.setFont(font);
        painter.drawText(rect, Qt::AlignCenter, glyph(name));
    }
    painter.restore();
}

QFont font(double pointSize) {
    QFont f;
    if (!family().isEmpty()) f = QFont(family());
    f.setPointSizeF(pointSize);
    return f;
}

QIcon icon(const QString& name, double pointSize, const QColor& color) {
    const int side = int(pointSize * 2 + 0.5);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(color);
    QFont f = font(pointSize);
    f.setPixelSize(qRound(pointSize));
    draw(p, QRectF(0, 0, pointSize, pointSize), name, f);
    p.end();
    return QIcon(pixmap);
}

bool available() {
    return !family().isEmpty();
}

} // namespace vl::Symbols
