#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace vl {

// Whether an automation of Logic is in progress: one of the program's own long jobs, or one that
// another of the maker's applications announced by a distributed notification (a pause of
// 20 minutes). Times are on vl::Clock. Main thread only. The state is the current
// LogicSession's; the functions below act on it.
namespace AutreAppli {

// The maker's distributed notification; object "debut" starts a pause, any other ends it.
extern const QString notification;

// The pause and the job counter of one session, and its listener of the notification; the
// members mean what the functions of the same names below say.
class State final {
public:
    State() = default;
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Installs the listener for the life of this state (once).
    void ecouter();
    void recevoir(const QVariant& object);
    bool autreAppli() const;
    bool actif() const;
    std::optional<double> jusqua() const { return m_jusqua; }
    int occupe() const { return m_occupe; }
    void setOccupe(int count) { m_occupe = count; }

private:
    std::optional<double> m_jusqua;
    int m_occupe = 0;
    int m_listener = 0;
};

// Installs the listener of the notification for the life of the session (once).
void ecouter();
// Handles one notification with its object (a null QVariant when it has none).
void recevoir(const QVariant& object);

// Another application's pause is running.
bool autreAppli();
// Any automation is in progress: a job of the program, or another application's pause.
bool actif();
// End of the other application's pause, when one was announced.
std::optional<double> jusqua();

// Number of the program's own automations of Logic in progress.
int occupe();
void setOccupe(int count);

// One automation of the program: adds 1 to `occupe` for its lifetime, so that every way out of
// a job lowers it again.
class Occupation {
public:
    Occupation() { setOccupe(occupe() + 1); }
    ~Occupation() { setOccupe(occupe() - 1); }
    Occupation(const Occupation&) = delete;
    Occupation& operator=(const Occupation&) = delete;
};

} // namespace AutreAppli
} // namespace vl
