#pragma once

#include "ReglesLecture.h"

#include <QString>
#include <QUrl>

// The exchange of reading rules with the maker's service: the rules others taught, downloaded at
// launch, and the rules the user agrees to share. Main thread.
namespace vl {
class WebRequest;
}

namespace vl::ReglesLecture {

// The service's base address, without a trailing slash: the setting "serveurRegles", by default
// under a reserved example domain. Only https, or http to the loopback address, is used.
QString serveur();
// The address as a request may use it; empty when it is invalid or not allowed.
QUrl adresseSure(const QString& address);

// The client identifier sent with shared rules: an upper-case UUID made once ("vlAnonyme").
QString anonyme();
// The bundle's short version; "?" when it cannot be read. This program's own version when empty.
QString version(const QString& bundlePath = {});

// Seconds on the program's clock after which an unfinished download or share is given up.
constexpr double kDownloadTimeout = 60;
constexpr double kShareTimeout = 10;

// Refreshes the downloaded rule file when the last successful download ("reglesTelechargees") is
// 6 hours old or more: a status 200 answer that decodes renews the stamp and replaces the file
// when its version differs. Returns at once; failures (a time-out among them) change nothing. The
// reply, or null when no request was sent.
WebRequest* telecharger(double timeout = kDownloadTimeout);

// Sends the rule with the sound's name it found in the background; the answer is ignored. The
// reply, or null when nothing was sent.
WebRequest* partager(const Regle& regle, const QString& exemple);

} // namespace vl::ReglesLecture
