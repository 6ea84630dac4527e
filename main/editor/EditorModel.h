#pragma once

#include "input/KeyMonitor.h"
#include "logic/LogicAX.h"
#include "shortcuts/Contexte.h"
#include "shortcuts/Store.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace vl {

class Live;

// The shortcut editor's state and actions, apart from its widgets: the context shown, the menu
// catalogue, the add section's forms, the two key recorders (one monitor slot) and the macro
// being composed. Every edit of a context is written into `Store::contexts` and saved at once
// (typed text after a short pause);
// contexts and items are found again by identifier each time, so an action on something deleted
// meanwhile does nothing. Lives as long as the editor's view. Main thread.
class EditorModel final : public QObject {
    Q_OBJECT
public:
    EditorModel(Store& store, Live& live, QObject* parent = nullptr);
    ~EditorModel() override;

    Store& store() const { return m_store; }
    Live& live() const { return m_live; }

    // ---- Frame ----
    std::optional<QUuid> selected() const { return m_selected; }
    void setSelected(std::optional<QUuid> id);
    // The context `selected` names, when the store still holds it.
    std::optional<Contexte> shownContext() const;
    // Each time the view comes on screen: selects the first context when none is, reads the
    // catalogue.
    void opening();
    // Reads Logic's menus into `catalog` and sets `catalogNote`.
    void loadCatalog();
    const QList<MenuNode>& catalog() const { return m_catalog; }
    QString catalogNote() const { return m_catalogNote; }
    // Tests and the pictures: a catalogue as if read from Logic.
    void setCatalog(QList<MenuNode> catalog, QString note = {});
    void newContext();
    void deleteContext();
    bool canDelete() const;
    // Position of the first context with `id` in the store, or nothing.
    std::optional<int> zi(const QUuid& id) const;

    struct RowText {
        QString title;
        QString subtitle;
        bool green = false;
    };
    // Title and subtitle of a row of the contexts column.
    static RowText rowText(const Contexte& context, std::optional<QUuid> detected);

    // ---- Detail column ----
    QString name(const QUuid& context) const;
    void setName(const QUuid& context, const QString& text);
    QString keywords(const QUuid& context) const;
    void setKeywords(const QUuid& context, const QString& text);
    QString label(const QUuid& context, const QUuid& item) const;
    void setLabel(const QUuid& context, const QUuid& item, const QString& text);
    // Position of the first item with `item` in the context at `contextPosition`, or nothing.
    std::optional<int> ii(int contextPosition, const QUuid& item) const;
    void move(const QUuid& context, const QUuid& item, int offset);
    void transfer(const QUuid& context, const QUuid& item, const QUuid& target);
    void remove(const QUuid& context, const QUuid& item);
    void startRekey(const QUuid& context, const QUuid& item);
    std::optional<QUuid> rekeyID() const { return m_rekeyID; }

    // ---- Add section ----
    int tab() const { return m_tab; }
    void setTab(int tab);
    QString search() const { return m_search; }
    void setSearch(const QString& text);
    // The catalogue entries holding every word of `search`, at most 150.
    QList<MenuNode> results() const;
    static QList<MenuNode> results(const QList<MenuNode>& catalog, const QString& search,
                                   const QLocale& locale = QLocale());
    static constexpr int maxResults = 150;
    // A command title made into a button label: ellipses ("..." or "…") and outer spaces dropped.
    static QString cleanLabel(const QStringList& path);
    // Whether `context` already holds an item of any kind with exactly this menu path.
    static bool holds(const Contexte& context, const QStringList& path);
    void addMenu(const QUuid& context, const MenuNode& entry);
    void addMenuStep(const MenuNode& entry);

    QString keyName() const { return m_keyName; }
    void setKeyName(const QString& text);
    std::optional<std::uint16_t> recCode() const { return m_recCode; }
    std::uint64_t recMods() const { return m_recMods; }
    QString recLabel() const { return m_recLabel; }
    bool recording() const { return m_recording; }
    void startRecording();
    bool canAddKeys() const;
    void addKeys(const QUuid& context);
    void addKeysStep();

    QString draftName() const { return m_draftName; }
    void setDraftName(const QString& text);
    const QList<Raccourci>& draftSteps() const { return m_draftSteps; }
    // Appends a copy of `item` with a new id.
    void addStep(const Raccourci& item);
    void stepUp(int position);
    void removeStep(int position);
    void clearSteps();
    bool canCreateMacro() const;
    void createMacro(const QUuid& context);

    // The items offered as macro steps: every context's items except macros, in store order.
    QList<Raccourci> buttons() const;

    // Whether a key recorder holds the monitor slot.
    bool monitoring() const { return m_monitor != 0; }
    // Ends a pending recording without recording anything (the window closed or hid).
    void stopRecording();
    // The monitor's handler: what a key-down does to the pending recorder. Always swallows.
    bool keyDown(const KeyDown& key);

    static constexpr std::uint64_t modifierMask = 0x1E0000;
    static constexpr double itemDelay = 0.15;

signals:
    // Any change of the view's own state (selection, catalogue, forms, recorders, steps).
    void changed();

private:
    // Typed text is written after a pause (`Store::Write::soon`), everything else at once.
    void writeBack(const std::function<void(QList<Contexte>&)>& change,
                   Store::Write write = Store::Write::now);
    void dropMonitor();
    void installMonitor();

    Store& m_store;
    Live& m_live;
    std::optional<QUuid> m_selected;
    QList<MenuNode> m_catalog;
    QString m_catalogNote;
    QString m_search;
    int m_tab = 0;
    QString m_keyName;
    std::optional<std::uint16_t> m_recCode;
    std::uint64_t m_recMods = 0;
    QString m_recLabel;
    bool m_recording = false;
    KeyMonitor::Token m_monitor = 0;
    std::optional<QUuid> m_rekeyID;
    // The context of the item being re-keyed.
    QUuid m_rekeyContext;
    QString m_draftName;
    QList<Raccourci> m_draftSteps;
};

} // namespace vl
