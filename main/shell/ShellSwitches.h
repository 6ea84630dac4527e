#pragma once

#include <QObject>
#include <QString>

namespace vl {

// The shell's four switches, kept in the user defaults under their own names. Each setter
// writes its key and announces a real change only; loading from the user defaults is quiet.
// Main thread only.
class ShellSwitches final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hiddenByUser READ hiddenByUser WRITE setHiddenByUser NOTIFY hiddenByUserChanged)
    Q_PROPERTY(bool rackOn READ rackOn WRITE setRackOn NOTIFY rackOnChanged)
    Q_PROPERTY(bool libraryOn READ libraryOn WRITE setLibraryOn NOTIFY libraryOnChanged)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)
public:
    // Reads the four switches from the user defaults.
    explicit ShellSwitches(QObject* parent = nullptr);

    // The user hid the shortcut panel ("hiddenByUser", off when never set).
    bool hiddenByUser() const { return m_hiddenByUser; }
    // The rack column is switched on ("rackOn", on when never set).
    bool rackOn() const { return m_rackOn; }
    // The library column is switched on ("libraryOn", off when never set).
    bool libraryOn() const { return m_libraryOn; }
    // The columns stay while Logic has a window on screen, whatever is in front ("pinned", on
    // when never set).
    bool pinned() const { return m_pinned; }

    void setHiddenByUser(bool hidden);
    void setRackOn(bool on);
    void setLibraryOn(bool on);
    void setPinned(bool pinned);

signals:
    void hiddenByUserChanged();
    void rackOnChanged();
    void libraryOnChanged();
    void pinnedChanged();
    // After any of the above.
    void changed();

private:
    void assign(bool& field, bool value, const QString& key, void (ShellSwitches::*signal)());

    bool m_hiddenByUser = false;
    bool m_rackOn = true;
    bool m_libraryOn = false;
    bool m_pinned = true;
};

} // namespace vl
