#pragma once

#include "Pad.h"

#include "core/Installed.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

namespace vl {

class Store;

// The twelve pads and their file "pads.json" in the program's data folder, rewritten after
// every change. Main thread only.
class PadStore final : public QObject {
    Q_OBJECT
public:
    static constexpr int count = 12;

    // The file is loaded when the pads are first asked for. A missing file or an empty list gives
    // the default pads, which are written. Each pad is read leniently; a file that cannot be read or
    // decoded, or one in which a pad had to be repaired, is moved aside before anything is written
    // over it.
    explicit PadStore(QObject* parent = nullptr);
    static PadStore& current() { return Installed<PadStore>::get(); }

    const QList<Pad>& pads() const {
        loaded();
        return m_pads;
    }
    // Replaces the pads; a real change is announced and written at once.
    void setPads(const QList<Pad>& pads);
    void setPad(int index, const Pad& pad);
    void save();

    QString url() const { return m_url; }
    // Where a file that could not be kept as it was went at load; empty otherwise.
    QString keptAside() const {
        loaded();
        return m_keptAside;
    }

    // The first twelve pads, completed with empty pads.
    static QList<Pad> fill(QList<Pad> pads);
    // Nine ready-made pads and three empty ones.
    static QList<Pad> defaults();
    // A pad's label as shown: a default pad's in the UI language, the user's own as written.
    static QString shown(const QString& label);

    // Lets the default pads follow the user's own buttons of the same meaning (by label).
    void sync(const Store& store);
    // Puts a copy of `item` on pad `index`, marked as chosen by hand.
    void assign(int index, const Raccourci& item);

    static QString defaultIcon(Raccourci::Kind kind);
    struct Icon {
        QString symbol;
        QString name;
    };
    // The icons offered for pads, in order.
    static const QList<Icon>& icons();

signals:
    void padsChanged();

private:
    // Loads the file once.
    void loaded() const;
    void load();
    // The pads as the file holds them.
    QJsonArray padsJson() const;

    QString m_url;
    bool m_loaded = false;
    QList<Pad> m_pads;
    QString m_keptAside;
    // False while the file on disk holds data that could not be kept aside.
    bool m_writable = true;
};

using ScopedPadStore = Installed<PadStore>::Scope;

} // namespace vl
