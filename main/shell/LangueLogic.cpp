/*
 * Warns the user, at most once per run, when Logic's menus are in a language the program does not
 * read. The check waits until the menu language can be determined, then shows an alert built from
 * a table of three translations. If the user picks the second button, an e-mail request is opened
 * with the title of Logic's File menu and Logic's version as clues to the language.
 */
#include "LangueLogic.h"

#include "DemandeLangue.h"
#include "ax/Attributes.h"
#include "core/BundleInfo.h"
#include "desktop/Alerts.h"
#include "logic/LogicAX.h"
#include "texts/UiLanguage.h"

namespace vl {

namespace {

// One translation of the alert. The strings are UTF-8 bytes and must go through QString::fromUtf8,
// or accents and the › signs come out wrong.
struct Textes {
    const char* message;
    const char* bouton;
    const char* explication;
    const char* proposition;
};

// By the alert's language index: English, French, Spanish.
const Textes textes[3] = {
    {"Logic Pro is in a language VelmorTarnly doesn't read yet", "Request my language",
     "VelmorTarnly works with Logic Pro in English, French or Spanish. Some buttons won't work in another "
     "language. To change only Logic's language: System Settings › General › Language & Region › "
     "Applications "
     "› +, choose Logic Pro and English, then restart Logic.",
     "Would you like VelmorTarnly in your language? Tell us: we translate the most requested ones."},
    {"Logic Pro est dans une langue que VelmorTarnly ne lit pas encore", "Demander ma langue",
     "VelmorTarnly fonctionne avec Logic Pro en anglais, français ou espagnol. Dans une autre langue, "
     "certains "
     "boutons ne marcheront pas. Pour changer seulement la langue de Logic : Réglages Système › Général › "
     "Langue "
     "et région › Applications › +, choisissez Logic Pro et Français (ou English), puis relancez Logic.",
     "Vous voulez VelmorTarnly dans votre langue ? Dites-le-nous : nous traduisons les langues les plus "
     "demandées."},
    {"Logic Pro está en un idioma que VelmorTarnly aún no lee", "Solicitar mi idioma",
     "VelmorTarnly funciona con Logic Pro en inglés, francés o español. En otro idioma, algunos botones no "
     "funcionarán. Para cambiar solo el idioma de Logic: Ajustes del Sistema › General › Idioma y región › "
     "Aplicaciones › +, elige Logic Pro y Español (o English), y reinicia Logic.",
     "¿Quieres VelmorTarnly en tu idioma? Dínoslo: traducimos los idiomas más solicitados."},
};

// Used unchecked as an index into the table above, so it must stay between 0 and 2; a further
// interface language needs its own row there.
int indexAlerte() {
    return UiLanguage::chosen().exactIndex();
}

} // namespace

Alert LangueLogic::alerte() {
    const Textes& t = textes[indexAlerte()];
    // The button order matters: verifier() takes result 1 as the request button, so OK must remain
    // at index 0.
    return Alert{QString::fromUtf8(t.message),
                 QString::fromUtf8(t.explication) + QStringLiteral("\n\n") + QString::fromUtf8(t.proposition),
                 {QStringLiteral("OK"), QString::fromUtf8(t.bouton)}};
}

QString LangueLogic::fileMenuTitle(ax::Pid pid) {
    const ax::Element app = ax::Element::application(pid);
    // Limits how long a Logic that does not answer can hold up the main thread.
    app.setMessagingTimeout(1.5f);
    const ax::Element bar = LogicAX::el(LogicAX::attr(app, ax::attr::kMenuBar));
    if (!bar) return {};
    const auto menus = LogicAX::attr(bar, ax::attr::kChildren).toElements();
    // Index 2 is read below, so at least three items are needed; a menu bar still being filled
    // gives an empty title.
    if (!menus || menus->size() <= 2) return {};
    return LogicAX::attr(menus->at(2), ax::attr::kTitle).toString().value_or(QString());
}

void LangueLogic::verifier() {
    if (m_langueVerifiee) return;
    const auto logic = LogicAX::app();
    if (!logic) return;
    const ax::Pid pid = logic->processIdentifier();
    const QString langue = LogicAX::langueMenus(pid);
    if (langue.isEmpty()) return;
    // Set only once a language is known, so the earlier returns leave the check open for another
    // call. Set before the alert, so that a call arriving while the alert is open ends at the
    // first test.
    m_langueVerifiee = true;
    if (langue != QLatin1String("autre")) return;

    // Any result other than the second button, including a plain OK, ends here without an e-mail.
    if (Alerts::run(alerte()) != 1) return;

    // "?" when Logic's bundle cannot be read.
    DemandeLangue::ouvrirEmail(QStringLiteral("VelmorTarnly"), fileMenuTitle(pid),
                               bundleShortVersion(logic->bundleLocation()));
}

} // namespace vl
