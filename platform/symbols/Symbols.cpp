#include "Symbols.h"

#include "Fonts.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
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
        {QStringLiteral("metronome"), 0xe01b},                                    // av_timer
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
        {QStringLiteral("cylinder.split.1x2"), 0x26c3}, // ⛃ of the text font, a drum: the icon font has none
        {QStringLiteral("guitars"), 0xe41c},        // straighten, a fretted neck: the icon font has no guitar
        {QStringLiteral("person.3"), 0xe7fb},       // people
        {QStringLiteral("sparkles"), 0xe3e4},       // flare
        {QStringLiteral("ipad.landscape"), 0xe331}, // tablet_mac: its home button tells it from a box
        {QStringLiteral("ipad.landscape.badge.exclamationmark"), 0xe0db}, // phonelink_erase
        {QStringLiteral("desktopcomputer"), 0xe30c},                      // desktop_windows
        {QStringLiteral("macwindow.on.rectangle"), 0xe89e},               // open_in_new
        {QStringLiteral("arrow.clockwise"), 0xe5d5},                      // refresh
        {QStringLiteral("list.bullet"), 0xe241},                          // format_list_bulleted
        {QStringLiteral("cursorarrow.click.2"), 0xe913},                  // touch_app
        // The plug-in folders' icons.
        {QStringLiteral("heart.fill"), 0xe87d},      // favorite
        {QStringLiteral("bolt.fill"), 0xe3e7},       // flash_on
        {QStringLiteral("moon.stars.fill"), 0xea46}, // nights_stay
        {QStringLiteral("music.mic"), 0xe029},       // mic
        {QStringLiteral("guitars.fill"), 0xe41c}, // straighten, a fretted neck: the icon font has no guitar
        {QStringLiteral("drum.fill"), 0x26c3},    // ⛃ of the text font: the icon font has no drum
        {QStringLiteral("headphones"), 0xe310},   // headset
        {QStringLiteral("hifispeaker.fill"), 0xe32d},         // speaker
        {QStringLiteral("dial.medium.fill"), 0xe01b},         // av_timer, a knob with its scale
        {QStringLiteral("metronome.fill"), 0xe425},           // timer
        {QStringLiteral("film.fill"), 0xe02c},                // movie
        {QStringLiteral("theatermasks.fill"), 0xea66},        // theater_comedy
        {QStringLiteral("leaf.fill"), 0xea35},                // eco
        {QStringLiteral("drop.fill"), 0xe91c},                // opacity
        {QStringLiteral("snowflake"), 0xeb3b},                // ac_unit
        {QStringLiteral("cloud.fill"), 0xe2bd},               // cloud
        {QStringLiteral("sun.max.fill"), 0xe430},             // wb_sunny
        {QStringLiteral("globe.europe.africa.fill"), 0xe80b}, // public
        {QStringLiteral("crown.fill"), 0x265b}, // ♛ of the text font: the icon font has no crown
        {QStringLiteral("flag.fill"), 0xe153},  // flag
        {QStringLiteral("tag.fill"), 0xe54e},   // local_offer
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
    return table().contains(name);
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
    p.setFont(f);
    p.drawText(QRectF(0, 0, pointSize, pointSize), Qt::AlignCenter, glyph(name));
    p.end();
    return QIcon(pixmap);
}

bool available() {
    return !family().isEmpty();
}

} // namespace vl::Symbols
