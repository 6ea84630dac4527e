#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

// What the patch views share with the palette: the choices of the browser's columns and the
// multi-selection of patch paths. The palette's own state takes this over when it exists; until then
// the composition root owns one of these.
class PatchPaletteState final : public QObject {
    Q_OBJECT
public:
    // Width of a card in the palette drawer.
    static constexpr int cardW = 202;

    using QObject::QObject;

    const std::optional<QString>& vendor() const { return m_vendor; }
    const std::optional<QString>& bank() const { return m_bank; }
    const std::optional<QString>& section() const { return m_section; }
    // The selected patch paths, in selection order.
    const QStringList& picked() const { return m_picked; }
    // The anchor of a Shift range; not announced.
    const std::optional<QString>& lastPicked() const { return m_lastPicked; }

    void setVendor(std::optional<QString> vendor);
    void setBank(std::optional<QString> bank);
    void setSection(std::optional<QString> section);
    void setPicked(QStringList picked);
    void setLastPicked(std::optional<QString> path) { m_lastPicked = std::move(path); }
    // No vendor, bank or section chosen.
    void resetSelection();

signals:
    // The column choices or the selection changed.
    void changed();

private:
    std::optional<QString> m_vendor, m_bank, m_section;
    QStringList m_picked;
    std::optional<QString> m_lastPicked;
};

} // namespace vl
