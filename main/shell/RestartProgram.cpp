/*
 * Replaces the running program with a fresh instance: this process ends from the relauncher's
 * callback once the new one is reported as started, and otherwise an alert explains that the
 * change waits for the next start.
 */
#include "RestartProgram.h"

#include "desktop/Alerts.h"
#include "desktop/Application.h"
#include "desktop/Relauncher.h"
#include "texts/Texts.h"

namespace vl {

void restartProgram() {
    Relauncher::current().relaunch([](bool started) {
        if (started) {
            // Terminating before the callback would leave no process to show the alert if the
            // launch failed.
            Application::terminate();
            return;
        }
        Alerts::run(Alert{
            L(QStringLiteral("VelmorTarnly could not restart by itself"),
              QStringLiteral("VelmorTarnly n’a pas pu redémarrer de lui-même"),
              QStringLiteral("VelmorTarnly no pudo reiniciarse por sí mismo")),
            L(QStringLiteral("Your change is saved and takes effect the next time you start VelmorTarnly."),
              QStringLiteral(
                  "Votre changement est enregistré et prendra effet au prochain démarrage de VelmorTarnly."),
              QStringLiteral(
                  "Tu cambio está guardado y se aplicará la próxima vez que inicies VelmorTarnly.")),
            {QStringLiteral("OK")}});
    });
}

} // namespace vl
