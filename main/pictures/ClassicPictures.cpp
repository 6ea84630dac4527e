/*
 * Takes one LibraryView through a series of states over the program's own Library and saves a
 * picture of each. A step changes the library or the view, lets settle bring the page up to date,
 * then renders it with shot. Because the library is live, its values are copied at the start and
 * later steps set them back from those copies. The steps share one view, so each begins from what
 * the step before it left. The pictures need a classic page and a category with at least two
 * plug-ins; otherwise the function returns false before the first one.
 */
#include "ClassicPictures.h"

#include "library/DiskIndex.h"
#include "library/Library.h"
#include "palette/BrandPicker.h"
#include "palette/ClassicSections.h"
#include "palette/ClassicView.h"
#include "palette/LibraryView.h"
#include "palette/PaletteState.h"
#include "palette/PluginGrid.h"
#include "patches/PatchLib.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace vl {

namespace {

QImage shot(QWidget& widget) {
    QCoreApplication::processEvents();
    // Two pixels per point: a view of 321 by 1100 gives an image of 642 by 2200, while the ratio
    // set below keeps drawing in the view's own coordinates.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Color::tbrBg());
    // DrawChildren alone leaves out the widget's own window background, so the colour filled above
    // shows through.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

void settle(LibraryView& view) {
    QCoreApplication::processEvents();
    // The events run first so that the page has received pending changes, and again afterwards for
    // whatever its own settling posts. The cast gives null when the current page is not a
    // ClassicView, and then just the events run.
    if (auto* classic = qobject_cast<ClassicView*>(view.pageWidget())) classic->settle();
    QCoreApplication::processEvents();
}

} // namespace

bool saveClassicPictures(Library& lib, Rack* rack, const QString& folder) {
    const QDir out(folder);
    const bool classic = lib.classic();
    const QSet<QString> hidden = lib.hidden();
    const QSet<QString> fresh = lib.newNames();
    const QSet<QString> kept = lib.forceShow();
    const QString message = lib.message();
    const std::optional<QString> brand = lib.brandFilter();

    PaletteState pal;
    PatchLib plib;
    LibraryHooks hooks;
    // These hooks are empty, so nothing in the view can start a scan, an import or the help while
    // it is being photographed.
    hooks.scan = [] {};
    hooks.importThumbs = [] {};
    hooks.help = [] {};
    hooks.classicView = [](LibraryView& v) -> QWidget* { return new ClassicView(v); };
    LibraryView view(lib, rack, {}, nullptr, hooks, &pal, &plib);
    // Lets show() lay out and polish the view as usual without a window appearing on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(321, 1100);
    lib.setClassic(true);
    view.show();
    settle(view);
    auto* page = qobject_cast<ClassicView*>(view.pageWidget());
    if (!page) return false;

    QString biggest, second;
    QList<LibPlugin> biggestPlugins;
    for (const auto& [name, plugins] : lib.categories()) {
        if (name == QLatin1String("Favoris")) continue;
        // Strictly greater, so the first of two equally large categories wins: sizes 4, 9, 9 pick
        // the second one.
        if (plugins.size() > biggestPlugins.size()) {
            second = biggest;
            biggest = name;
            biggestPlugins = plugins;
        } else if (second.isEmpty()) {
            second = name;
        }
    }
    // Entries 0 and 1 are read below, for the selection and for the hidden set.
    if (biggestPlugins.size() < 2) return false;

    bool ok = true;
    const auto save = [&](const char* name) {
        ok = shot(view).save(out.filePath(QString::fromLatin1(name))) && ok;
    };

    // Everything the header can show at once.
    view.selected = {biggestPlugins[0].name, biggestPlugins[1].name};
    // The selection is a plain field written directly, so the view has to be told after each
    // change to it.
    view.announceSelection();
    lib.setTriMode(true);
    lib.setNewNames({biggestPlugins[0].name, biggestPlugins[1].name, biggestPlugins.last().name});
    // The message the library writes for the new plugins.
    lib.setMessage(DiskIndex::newPluginsMessage(3));
    settle(view);
    save("classic-full.png");
    view.selected.clear();
    view.announceSelection();
    lib.setTriMode(false);
    lib.setNewNames(fresh);
    // The insertion's own message.
    lib.setMessage(vl::tr("Logic is not open."));
    settle(view);
    save("classic-list.png");
    lib.setMessage(message);

    // The brand list open on the chosen brand, drawn under its button.
    const QList<std::pair<QString, int>> brands = lib.brands();
    if (!brands.isEmpty()) {
        // The middle of the list: with seven brands, index 3; with one, index 0.
        lib.setBrandFilter(brands[brands.size() / 2].first);
        settle(view);
        BrandPicker* picker = page->brandPicker();
        picker->setOpen(true);
        QCoreApplication::processEvents();
        const QImage column = shot(view);
        QImage image = column;
        if (QFrame* popup = picker->popup()) {
            // The popup is a window, so its position is in screen coordinates and must be brought
            // into the view's before both are drawn on one canvas.
            const QPoint at = view.mapFromGlobal(popup->pos());
            // The list is a window of its own that may reach past the column's edge.
            const QSize canvas(std::max(view.width(), at.x() + popup->width() + 8), view.height());
            image = QImage(canvas * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.drawImage(QPoint(0, 0), column);
            popup->render(&p, at, {}, QWidget::DrawChildren);
            p.setPen(Color::tbrLine());
            p.setBrush(Qt::NoBrush);
            // Shrunk by one because a one-point outline is drawn on the right and bottom edges,
            // which would otherwise fall just outside the list.
            p.drawRect(QRect(at, popup->size()).adjusted(0, 0, -1, -1));
        }
        ok = image.save(out.filePath(QStringLiteral("classic-brands.png"))) && ok;
        picker->setOpen(false);
        lib.setBrandFilter(brand);
    }

    view.setOnly(biggest);
    settle(view);
    save("classic-narrowed.png");
    view.setOnly(std::nullopt);
    settle(view);
    // Scrolled so that the folded section's button shows, its header pinned at the top, and where
    // the scroll would rest: no card cut by the header's lower edge.
    {
        ClassicSections& sections = *page->sections();
        QScrollBar* bar = sections.scroll()->verticalScrollBar();
        for (const ClassicSections::Section& s : sections.sections())
            if (s.name == biggest) bar->setValue(s.header->y() + 20);
        settle(view);
        // Height covered by the pinned header, or 0 when none is pinned.
        const int line = sections.pinned() ? sections.pinned()->height() : 0;
        int value = bar->value();
        for (const ClassicSections::Section& s : sections.sections()) {
            if (!s.grid) continue;
            for (int i = 0; i < s.grid->tiles().size(); ++i) {
                const QRect tile = s.grid->tileRect(i).toAlignedRect().translated(
                    s.grid->mapTo(sections.scroll()->widget(), QPoint()));
                // Scrolls back until a cut card clears the header by 10. At value 500 with a
                // header of 30, a card from 510 to 600 is cut at 530, so value becomes 510 - 30 -
                // 10 = 470 and the header now ends at 500. Other cards of that row then no longer
                // count as cut, as they are compared with the new value.
                if (tile.top() < value + line && tile.bottom() > value + line) value = tile.top() - line - 10;
            }
        }
        bar->setValue(value);
        settle(view);
    }
    save("classic-folded.png");

    const QList<LibPlugin> plugins = lib.plugins();
    lib.setPlugins({});
    settle(view);
    // No settle is needed after this, since shot processes the pending events itself.
    view.resize(321, 600);
    save("classic-empty.png");
    lib.setPlugins(plugins);
    view.resize(321, 1100);

    view.setMode(LibraryView::Mode::order);
    settle(view);
    save("classic-order.png");

    // Added to a copy of what is already hidden, so the original set stays available to be put
    // back.
    QSet<QString> more = hidden;
    more.insert(biggestPlugins[0].name);
    more.insert(biggestPlugins[1].name);
    lib.setHidden(more);
    lib.setForceShow(kept + QSet<QString>{biggestPlugins.last().name});
    view.setHiddenCat(biggest);
    view.setMode(LibraryView::Mode::hidden);
    settle(view);
    save("classic-hidden.png");

    view.setHiddenCat(std::nullopt);
    view.setMode(LibraryView::Mode::list);
    lib.setForceShow(kept);
    lib.setHidden(hidden);
    lib.setClassic(classic);
    return ok;
}

} // namespace vl
