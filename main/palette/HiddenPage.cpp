/*
 * Shows which plug-ins are hidden or kept, and edits those sets in the library. The constructor
 * builds the fixed top bar and the scroll area once; rebuild() then replaces the whole scrolled
 * content from the groups ClassicModel computes. The buttons in the rows change no widgets: each
 * reads the current set from the library, alters it and writes it back. The new state appears at
 * the next rebuild(), which this code calls itself only from the constructor. Leaving the page and
 * dropping the category filter go through the LibraryView.
 */
#include "HiddenPage.h"

#include "ClassicModel.h"
#include "ClassicParts.h"
#include "LibraryView.h"
#include "PaletteState.h"
#include "library/Library.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

namespace {

// The label starts without a parent; the layout it is added to hands it to the page's widgets,
// which then own it.
QLabel* label(const QString& text, double size, const QColor& color, QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(text);
    QFont font = l->font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    l->setFont(font);
    fitWrapped(l);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

QPushButton* button(const QString& text, double size = 12) {
    auto* b = new QPushButton(text);
    QFont font = b->font();
    font.setPointSizeF(size);
    b->setFont(font);
    return b;
}

// A row on a rounded panel: the name (and a second line), then a button at the right.
QWidget* row(QLabel* name, QLabel* second, QPushButton* action, const QColor& fill) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("hiddenRow"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the background and radius stay on the box and do not
    // spread to the labels and button inside it. HexArgb keeps the fill's alpha, which the pale
    // green of the kept rows depends on.
    box->setStyleSheet(
        QStringLiteral("#hiddenRow { background: %1; border-radius: 7px; }").arg(fill.name(QColor::HexArgb)));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 5, 10, 5);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(name);
    if (second) names->addWidget(second);
    // The stretch gives the names all the spare width and so pushes the button to the right edge.
    line->addLayout(names, 1);
    line->addWidget(action);
    return box;
}

} // namespace

HiddenPage::HiddenPage(LibraryView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    // Without a focus policy the page could not take focus by click or Tab, and Escape would not
    // reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(14, 10, 14, 10);
    m_back =
        new QPushButton(L(QStringLiteral("Back to the library"), QStringLiteral("Retour à la bibliothèque"),
                          QStringLiteral("Volver a la biblioteca")));
    m_back->setIcon(Symbols::icon(QStringLiteral("chevron.left"), 13, Color::tbrText()));
    m_back->setIconSize(QSize(13, 13));
    QFont backFont = m_back->font();
    backFont.setPointSizeF(13);
    backFont.setWeight(QFont::DemiBold);
    m_back->setFont(backFont);
    m_back->setCursor(Qt::PointingHandCursor);
    // The style sheet repeats the size and weight set through setFont() above, and a style sheet
    // takes precedence over setFont(); change both together.
    m_back->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 7px; padding: 5px 10px; font-size: 13pt; font-weight: 600; }")
            .arg(Color::tbrText().name(), Color::tbrPanel().name(), Color::tbrLine().name()));
    bar->addWidget(m_back);
    bar->addStretch(1);
    column->addLayout(bar);
    column->addWidget(horizontalRule());

    m_scroll = transparentScroll();
    column->addWidget(m_scroll, 1);

    connect(m_back, &QPushButton::clicked, this, &HiddenPage::leave);
    // Has to come after m_scroll is created, since rebuild() takes the old content from it and
    // puts the new one in.
    rebuild();
}

void HiddenPage::leave() {
    // The filter is cleared along with the mode, so the category does not outlive this visit to
    // the page.
    m_view.setHiddenCat(std::nullopt);
    m_view.setMode(LibraryView::Mode::list);
}

void HiddenPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    // Other keys go to the base class, which ignores them so that they can travel on to the
    // parent.
    QWidget::keyPressEvent(event);
}

void HiddenPage::rebuild() {
    Library& lib = m_view.lib();
    const std::optional<QString> category = m_view.hiddenCat();
    const ClassicModel::HiddenGroups groups = ClassicModel::hiddenGroups(lib, category);

    // takeWidget() hands the old content back to the caller, so it must be deleted here. Deletion
    // is deferred because a rebuild may be set off by a click on one of its own buttons, which
    // must survive until its signal has returned. On the first call there is nothing to take.
    if (QWidget* old = m_scroll->takeWidget()) old->deleteLater();
    m_content = new QWidget;
    auto* list = new QVBoxLayout(m_content);
    list->setContentsMargins(14, 14, 14, 14);
    list->setSpacing(4);

    if (category) {
        // The title takes the column's width; the way back to all categories sits under it.
        list->addWidget(
            label(vl::tr("Plugins masqués · %@", paletteName(*category)), 14, Color::tbrText(), QFont::Bold));
        auto* title = new QHBoxLayout;
        title->addStretch(1);
        QPushButton* all = button(vl::tr("Voir toutes les catégories"), 11);
        // Clears only the filter and stays in the current mode, unlike leave().
        connect(all, &QPushButton::clicked, this, [this] { m_view.setHiddenCat(std::nullopt); });
        title->addWidget(all);
        title->setContentsMargins(0, 0, 0, 8);
        list->addLayout(title);
    }

    QLabel* byHand = label(groups.byHand.isEmpty() ? vl::tr("Aucun plugin masqué à la main.")
                                                   : vl::tr("Masqués à la main : clique pour les réafficher"),
                           11, Color::tbrMuted());
    byHand->setContentsMargins(0, 0, 0, 6);
    list->addWidget(byHand);
    for (const QString& name : groups.byHand) {
        QPushButton* show = button(vl::tr("Réafficher"));
        // The name is captured by value because `groups` is gone by the time of the click. The
        // hidden set is read at the click, not at the build, so changes made in between are not
        // overwritten.
        connect(show, &QPushButton::clicked, this, [this, name] {
            QSet<QString> hidden = m_view.lib().hidden();
            hidden.remove(name);
            m_view.lib().setHidden(hidden);
        });
        list->addWidget(row(label(name, 13, Color::tbrText()), nullptr, show, Color::tbrPanel()));
    }
    if (!groups.byHand.isEmpty()) {
        QPushButton* all = button(vl::tr("Tout réafficher"));
        // Combines the names listed when the page was built with the hidden set as it stands at
        // the click.
        connect(all, &QPushButton::clicked, this, [this, names = groups.byHand] {
            m_view.lib().setHidden(ClassicModel::unhideAll(m_view.lib().hidden(), names));
        });
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 4, 0, 0);
        line->addWidget(all);
        line->addStretch(1);
        list->addLayout(line);
    }

    QLabel* automatic =
        label(vl::tr("Masqués automatiquement (isolés, inactifs…) : « Garder » pour l'afficher quand même"),
              11, Color::tbrMuted());
    automatic->setContentsMargins(0, 14, 0, 6);
    list->addWidget(automatic);
    for (const ClassicModel::Automatic& entry : groups.automatic) {
        QPushButton* keep = button(vl::tr("Garder"));
        // Keeping a plug-in adds it to the force-shown set; the set of those hidden by hand is
        // left alone.
        connect(keep, &QPushButton::clicked, this, [this, name = entry.plugin.name] {
            QSet<QString> kept = m_view.lib().forceShow();
            kept.insert(name);
            m_view.lib().setForceShow(kept);
        });
        list->addWidget(row(label(entry.plugin.name, 13, Color::tbrText()),
                            label(entry.reason, 10, Color::tbrMuted()), keep, Color::tbrPanel()));
    }

    // This section disappears altogether when empty, while the two above always show at least
    // their line of text.
    if (!groups.kept.isEmpty()) {
        QLabel* kept = label(vl::tr("Gardés malgré le masquage automatique"), 11, Color::tbrMuted());
        kept->setContentsMargins(0, 14, 0, 6);
        list->addWidget(kept);
        QColor green = Color::tbrGreen();
        green.setAlphaF(0.12f);
        for (const QString& name : groups.kept) {
            QPushButton* stop = button(vl::tr("Ne plus garder"));
            // Undoes "Garder" by taking the name out of the force-shown set.
            connect(stop, &QPushButton::clicked, this, [this, name] {
                QSet<QString> keptSet = m_view.lib().forceShow();
                keptSet.remove(name);
                m_view.lib().setForceShow(keptSet);
            });
            list->addWidget(row(label(name, 13, Color::tbrText()), nullptr, stop, green));
        }
    }

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 10, 0, 0);
    bottom->addStretch(1);
    // This button belongs to the scrolled content, so each rebuild makes a new one and a pointer
    // from done() holds only until then. The back button sits in the fixed bar and stays.
    m_done = button(vl::tr("Terminé"));
    connect(m_done, &QPushButton::clicked, this, &HiddenPage::leave);
    bottom->addWidget(m_done);
    list->addLayout(bottom);
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    list->addStretch(1);
    // The scroll area takes ownership of the content, which is complete by now.
    m_scroll->setWidget(m_content);
}

// Searches the scrolled content only, so the back button is not found. The match is exact and made
// on the displayed, translated text: "Réafficher" does not match "Tout réafficher".
QList<QPushButton*> HiddenPage::buttons(const QString& text) const {
    QList<QPushButton*> result;
    for (QPushButton* b : m_content->findChildren<QPushButton*>())
        if (b->text() == text) result.append(b);
    return result;
}

// Button texts are left out, since a QPushButton is not a QLabel.
QStringList HiddenPage::texts() const {
    QStringList result;
    for (QLabel* l : m_content->findChildren<QLabel*>())
        result.append(l->text());
    return result;
}

} // namespace vl

#include "moc_HiddenPage.cpp"
