#pragma once

#include "Contexte.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace vl {

// The small shared state between Logic's zone, the runner and the views: the detected and the
// pinned context, the fold state and width of the panel, the flash after a run and the status
// line. Every setter announces a real change only. Main thread only.
class Live final : public QObject {
    Q_OBJECT
public:
    // Reads "collapsed" and "panelWidth" from the user defaults.
    explicit Live(QObject* parent = nullptr);

    QString haystack() const { return m_haystack; }
    std::optional<QUuid> detected() const { return m_detected; }
    std::optional<QUuid> manual() const { return m_manual; }
    bool collapsed() const { return m_collapsed; }
    double width() const { return m_width; }
    std::optional<QUuid> flashID() const { return m_flashID; }
    bool flashOK() const { return m_flashOK; }
    QString status() const { return m_status; }

    void setHaystack(const QString& text);
    void setDetected(std::optional<QUuid> id);
    void setManual(std::optional<QUuid> id);
    // Also writes "collapsed".
    void setCollapsed(bool collapsed);
    // Also writes "panelWidth".
    void setWidth(double width);
    void setFlashID(std::optional<QUuid> id);
    void setFlashOK(bool ok);
    void setStatus(const QString& status);

    // The context whose buttons show under the always contexts: the first of `contexts` whose id
    // is `manual`, else `detected`, and whose keywords are not empty; nothing otherwise.
    std::optional<Contexte> currentContext(const QList<Contexte>& contexts) const;

    static constexpr double minimumWidth = 180;
    static constexpr double defaultWidth = 250;

signals:
    void haystackChanged();
    void detectedChanged();
    void manualChanged();
    void collapsedChanged();
    void widthChanged();
    void flashChanged();
    void statusChanged();
    // After any of the above.
    void changed();

private:
    template <typename T> bool assign(T& field, const T& value, void (Live::*signal)());

    QString m_haystack;
    std::optional<QUuid> m_detected;
    std::optional<QUuid> m_manual;
    bool m_collapsed = false;
    double m_width = defaultWidth;
    std::optional<QUuid> m_flashID;
    bool m_flashOK = true;
    QString m_status;
};

} // namespace vl
