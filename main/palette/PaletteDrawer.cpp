/*
 * Shows the content of the open drawer key on a rounded card and animates its coming, changing and
 * going. A new key in PaletteState reaches sync, which chooses between unfold, cross-fade and
 * fade-out; rebuild then makes the widget for m_shownCat, and most library changes call rebuild
 * directly. The animated look goes through setLook, which keeps opacity and sideways offset
 * together. In the other direction, reportHeight writes the wanted height into the palette state.
 * With a key shown, m_unfolded and m_faded both false mean that an unfold is still waiting to
 * start.
 */
#include "PaletteDrawer.h"

#include "DrawerHeader.h"
#include "DrawerModel.h"
#include "PaletteState.h"
#include "PluginGrid.h"
#include "library/Library.h"
#include "patches/BrowserRow.h"
#include "patches/PatchBrowser.h"
#include "patches/PatchFolderContent.h"
#include "patches/PatchLib.h"
#include "patches/PatchSearchResults.h"
#include "rack/Rack.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace vl {

namespace {

// The 14 in reportHeight is twice this margin, so the two must change together.
constexpr double margin = 7;

// The drawer's rounded card: panel fill and a hairline border.
class CardFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole outline
        // inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Color::tbrSelect(), 1));
        p.setBrush(Color::tbrPanel());
        p.drawRoundedRect(r, 16, 16);
    }
};

// The area takes ownership of `inner` and leaves it at its own size instead of stretching it to
// the viewport. It is returned without a parent, so the caller has to put it in a layout.
QScrollArea* scroller(QWidget* inner) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inner);
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A slim indicator in the card's trailing padding, as the overlay scroll bars of the desktop.
    area->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                       " min-height: 24px; margin: 0 1px 0 1px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(Color::tbrMuted().name()));
    return area;
}

} // namespace

PaletteDrawer::PaletteDrawer(Library& lib, Rack* rack, PaletteState& pal, PatchLib& plib, DrawerHooks hooks,
                             QWidget* parent)
    : QWidget(parent), m_lib(lib), m_rack(rack), m_pal(pal), m_plib(plib), m_hooks(std::move(hooks)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_card = new CardFrame(this);
    m_card->setAttribute(Qt::WA_Hover);
    m_card->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_card);
    // The trailing padding holds the scroll indicator.
    layout->setContentsMargins(16, 13, 8, 8);
    m_opacity = new QGraphicsOpacityEffect(m_card);
    m_card->setGraphicsEffect(m_opacity);
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Starts invisible and 26 to the right. This needs m_card and m_opacity, which setLook uses,
    // so both are made before it.
    setLook(0, 26);

    // The content is switched first, then the height for the new key is published.
    connect(&m_pal, &PaletteState::openCatChanged, this, [this] {
        sync(m_pal.openCat());
        reportHeight();
    });
    connect(&m_pal, &PaletteState::brandChanged, this, &PaletteDrawer::rebuild);
    for (auto signal : {&Library::pluginsChanged, &Library::newNamesChanged, &Library::favoritesChanged,
                        &Library::hiddenChanged, &Library::catOverrideChanged, &Library::catOrderChanged,
                        &Library::foldersChanged, &Library::missingChanged, &Library::forceShowChanged})
        connect(&m_lib, signal, this, &PaletteDrawer::rebuild);
    connect(&m_lib, &Library::searchChanged, this, [this] {
        rebuild();
        reportHeight();
    });
    // A new patch query only changes the wanted height; the drawer does not rebuild its content
    // for it. Message and busy changes touch just the header, so the grid and its scroll position
    // stay.
    connect(&m_plib, &PatchLib::queryChanged, this, &PaletteDrawer::reportHeight);
    connect(&m_plib, &PatchLib::messageChanged, this, &PaletteDrawer::refreshHeader);
    connect(&m_plib, &PatchLib::busyChanged, this, &PaletteDrawer::refreshHeader);
    // A key may already be open when the drawer is made, and no signal will come for it. With none
    // open, this call leaves the drawer in the faded state.
    sync(m_pal.openCat());
    reportHeight();
}

PaletteDrawer::~PaletteDrawer() = default;

// The offset is stored because placeCard also runs on a resize, which then keeps the card at its
// current point of the slide.
void PaletteDrawer::setLook(double opacity, double offset) {
    m_opacity->setOpacity(opacity);
    m_offset = offset;
    placeCard();
}

// Starts from the look of the moment, so interrupting a running animation causes no jump. The
// progress t is already eased by the animation's curve: fading from 1 to 0, a t of 0.75 gives an
// opacity of 0.25.
void PaletteDrawer::animateTo(double opacity, double offset, int ms) {
    m_animation->stop();
    // Drops the handler of the previous call. Otherwise it would keep running beside the new one
    // and pull the card toward its old target.
    m_animation->disconnect(this);
    const double fromOpacity = m_opacity->opacity(), fromOffset = m_offset;
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(ms);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        setLook(fromOpacity + (opacity - fromOpacity) * t, fromOffset + (offset - fromOffset) * t);
    });
    m_animation->start();
}

// Chooses one of three changes. No key fades out in 90 ms where the card stands; m_shownCat is
// kept, so the content stays visible meanwhile. A different key on an unfolded card cross-fades.
// Anything else, including the same key while it is fading out, unfolds from the start.
void PaletteDrawer::sync(const std::optional<QString>& key) {
    if (!key) {
        m_faded = true;
        animateTo(0, m_offset, 90);
        return;
    }
    if (m_shownCat && m_unfolded && !m_faded) {
        if (m_shownCat == key) return;
        m_shownCat = key;
        // Must come before rebuild, because it takes its picture from the content that rebuild
        // removes.
        startCrossFade();
        rebuild();
        return;
    }
    // A fade-out may still be running; left alone, it would overwrite the hidden starting look set
    // below.
    m_animation->stop();
    m_shownCat = key;
    m_unfolded = false;
    m_faded = false;
    setLook(0, 26);
    rebuild();
    // Waits for the next pass of the event loop before unfolding. The flags are checked again
    // because settle or a close may have come in between; they also make two queued calls start
    // only one unfold.
    QTimer::singleShot(0, this, [this] {
        if (m_unfolded || m_faded) return;
        m_unfolded = true;
        animateTo(1, 0, 140);
    });
}

// Replaces a running cross-fade with a new one. The snapshot is independent of the old content, so
// that widget can go while its picture fades. With no content or a hidden card there is nothing to
// picture and the change is immediate.
void PaletteDrawer::startCrossFade() {
    // The picture owns its effect and animation, so deleting it ends the earlier fade as well, and
    // the QPointer becomes null by itself.
    if (m_crossFade) delete m_crossFade;
    if (!m_content || !m_card->isVisible()) return;
    auto* picture = new QLabel(m_card);
    picture->setPixmap(m_content->grab());
    picture->setGeometry(m_content->geometry());
    // Keeps the fading picture from taking clicks and hovers during its 120 ms.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(picture);
    picture->setGraphicsEffect(opacity);
    picture->show();
    picture->raise();
    m_crossFade = picture;
    auto* fade = new QVariantAnimation(picture);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(120);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QVariantAnimation::valueChanged, picture,
            [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
    connect(fade, &QVariantAnimation::finished, picture, &QObject::deleteLater);
    fade->start();
}

void PaletteDrawer::menu(const LibPlugin& plugin, QMenu& menu) const {
    TileMenu::fill(menu, m_lib, plugin, m_pal.openCat(), m_hooks.tileMenu);
    if (m_hooks.menu) m_hooks.menu(plugin, menu);
}

// Has to run for each new grid, since rebuild discards the old one with its callbacks. Click and
// menu look up the hooks when used, while the drag hook is handed over as it is, set or not.
void PaletteDrawer::wireGrid() {
    m_grid->onClick = [this](const LibPlugin& plugin) {
        if (m_hooks.insert) m_hooks.insert(plugin);
    };
    m_grid->menu = [this](const LibPlugin& plugin, QMenu& popup) { menu(plugin, popup); };
    m_grid->onDrag = m_hooks.drag;
}

// A waiting unfold counts as done, and its queued call then returns early. An open card ends at
// opacity 1 and offset 0, a closed one at opacity 0, and one that was never unfolded stays at
// offset 26.
void PaletteDrawer::settle() {
    if (m_crossFade) delete m_crossFade;
    if (m_shownCat && !m_unfolded && !m_faded) m_unfolded = true;
    m_animation->stop();
    setLook(m_unfolded && !m_faded ? 1 : 0, m_unfolded ? 0 : 26);
}

double PaletteDrawer::boxHeight(const QString& key, double max) const {
    // The count is passed as a function, so the plug-ins are listed only if the model asks for
    // their number.
    return DrawerModel::boxHeight(key, max, PaletteState::columns(), m_plib,
                                  [&] { return DrawerModel::plugins(m_lib, key).size(); });
}

// With no open key, the content still fading out decides the height. The 14 for the margins is
// taken off the limit and added back: with a drawerH of 600, content needing 300 publishes 314,
// and content needing 700 is held to 586 and publishes 600.
void PaletteDrawer::reportHeight() {
    const QString key = m_pal.openCat().value_or(m_shownCat.value_or(QString()));
    const double h = boxHeight(key, PaletteState::drawerH() - 14) + 14;
    if (std::abs(h - m_pal.boxH()) > 0.5) m_pal.setBoxH(h);
}

// Aligns the card to the right edge, shifted by the slide. In a panel 500 wide with a drawerW of
// 400, the card is 386 wide and moves from x 133 at offset 26 to 107 at rest. The width depends on
// the key, so rebuild calls this too. The height stays at 100 or more even in a tiny panel.
void PaletteDrawer::placeCard() {
    const QString key = m_shownCat.value_or(QString());
    const double w = PaletteState::drawerW(key) - 2 * margin;
    const double h = std::max(height() - 2 * margin, 100.0);
    m_card->setGeometry(QRectF(width() - margin - w + m_offset, margin, w, h).toRect());
}

void PaletteDrawer::resizeEvent(QResizeEvent*) {
    placeCard();
}

// Watches the card rather than the drawer, so the transparent margin does not count as hovering.
// The flag is cleared before the close is scheduled, and the events still go on to the card.
bool PaletteDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card) {
        if (event->type() == QEvent::Enter) m_pal.hoverDrawer = true;
        if (event->type() == QEvent::Leave) {
            m_pal.hoverDrawer = false;
            m_pal.scheduleClose();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QList<LibCardLook> PaletteDrawer::looks(const QList<LibPlugin>& plugins) const {
    QList<LibCardLook> result;
    result.reserve(plugins.size());
    for (const LibPlugin& plugin : plugins) {
        LibCardLook look{plugin, m_hooks.picture ? m_hooks.picture(plugin) : QImage()};
        // Both marks are looked up by name, so plug-ins with the same name share them.
        look.isNew = m_lib.newNames().contains(plugin.name);
        look.isFavorite = m_lib.favorites().contains(plugin.name);
        look.w = PaletteState::cardW;
        result.append(std::move(look));
    }
    return result;
}

// Replaces only the status line and keeps the header's other values. Patch views have no m_header,
// and the track name is empty once the rack is gone.
void PaletteDrawer::refreshHeader() {
    if (!m_header) return;
    m_header->set(m_header->header(), DrawerModel::statusLine(m_plib.message(), m_plib.busy(),
                                                              m_rack ? m_rack->trackName() : QString()));
}

// Replaces the content with a new widget for m_shownCat. The old one is deleted later, not at
// once, because the call can come from a click inside it, such as a brand row that sets the brand.
void PaletteDrawer::rebuild() {
    auto* layout = static_cast<QVBoxLayout*>(m_card->layout());
    if (m_content) {
        layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // Both pointed into the old content. They stay null for patch views, which is what grid,
    // header and refreshHeader rely on.
    m_grid = nullptr;
    m_header = nullptr;
    const QString key = m_shownCat.value_or(QString());
    // The number given to mid is the prefix length: "patch:bass" becomes "bass". Keys without a
    // match, such as "folder:" keys, category names and the empty key, go to pluginContent.
    if (key.startsWith(QLatin1String("patch:")))
        m_content = new PatchBrowser(key.mid(6), m_plib, m_pal.patchChoice());
    else if (key.startsWith(QLatin1String("pfolder:")))
        m_content = new PatchFolderContent(key.mid(8), m_plib);
    else if (key == PaletteState::patchSearchKey)
        m_content = new PatchSearchResults(m_plib, m_pal.patchChoice());
    else if (key == PaletteState::brandsKey)
        m_content = brandsContent();
    else
        m_content = pluginContent(key);
    layout->addWidget(m_content);
    placeCard();
}

QWidget* PaletteDrawer::pluginContent(const QString& key) {
    const QList<LibPlugin> plugins = DrawerModel::plugins(m_lib, key);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_header = new DrawerHeader;
    m_header->set(DrawerModel::header(m_lib, key, static_cast<int>(plugins.size())), std::nullopt);
    column->addWidget(m_header);
    // The header was just set without a status; this adds it, and needs m_header to be filled
    // first.
    refreshHeader();
    // Returns before a grid is made, so m_grid stays null when there are no tiles.
    if (plugins.isEmpty()) {
        auto* empty = new QLabel(DrawerModel::emptyText(key));
        empty->setWordWrap(true);
        QFont font = empty->font();
        font.setPointSizeF(12);
        empty->setFont(font);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(Color::tbrMuted().name()));
        column->addWidget(empty);
        column->addStretch();
        return content;
    }
    m_grid = new PluginGrid(PaletteState::columns(), PaletteState::cardW);
    m_grid->setTiles(looks(plugins));
    wireGrid();
    column->addWidget(scroller(m_grid), 1);
    return content;
}

QWidget* PaletteDrawer::brandsContent() {
    const DrawerModel::Brands brands = DrawerModel::brands(m_lib, m_pal.brand());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_header = new DrawerHeader;
    const QString title = brands.selected ? brandName(*brands.selected) : vl::tr("Brands");
    // Same icon and colour as the brands row in PaletteColumnModel::pluginRows; keep them equal.
    m_header->set({QStringLiteral("tag"), QColor::fromRgbF(0.85f, 0.75f, 0.55f), title,
                   static_cast<int>(brands.plugins.size())},
                  std::nullopt);
    column->addWidget(m_header);
    refreshHeader();

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 6, 0);
    listLayout->setSpacing(2);
    for (const auto& [name, count] : brands.brands) {
        BrowserRow::Options options;
        options.label = brandName(name);
        options.count = count;
        options.selected = name == brands.selected;
        options.hoverSelect = true;
        // The name is copied into the action, because `brands` is gone when the row is used.
        options.action = [this, brand = name] { m_pal.setBrand(brand); };
        listLayout->addWidget(new BrowserRow(options));
    }
    listLayout->addStretch();
    list->setFixedWidth(204);
    // The scroll area will not resize the list later, so it takes its height from its rows here.
    list->adjustSize();
    auto* listArea = scroller(list);
    listArea->setFixedWidth(210);
    row->addWidget(listArea, 0, Qt::AlignTop);
    auto* rule = new QFrame;
    rule->setFixedWidth(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Color::tbrLine().name()));
    row->addWidget(rule);
    m_grid = new PluginGrid(DrawerModel::brandColumns(PaletteState::columns()), PaletteState::cardW);
    m_grid->setTiles(looks(brands.plugins));
    wireGrid();
    row->addWidget(scroller(m_grid), 1);
    column->addLayout(row, 1);
    return content;
}

} // namespace vl

#include "moc_PaletteDrawer.cpp"
