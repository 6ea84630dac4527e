#pragma once

#include "Arguments.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vl {

// One unattended pass over the user's patch library: each suitable patch is measured by a child
// process of the tool, in single mode with the automatic start. A pass can be interrupted and
// started again: measured patches and earlier failures are skipped.
class Batch final {
public:
    Batch();
    // Works through the list; every outcome goes to the console and the files of the output folder.
    void run();

    QString libraryRoot() const { return m_root; }
    QString outputFolder() const { return m_output; }

    // The player a patch's "#Root.cst" names ("SINE Player", "Kontakt 7"…, "autre", or "?" when it
    // cannot be read).
    static QString lecteur(const QString& patch);
    // Whether the patch's main channel carries an articulation set.
    static bool aUnSet(const QString& patch);
    // Folder prefixes under `root` named by the option `name` ("banques", "simples").
    static QStringList prefixes(const QString& name, const Arguments& arguments, const QString& root);
    // The name of the result file that a measurement of `patch` writes.
    static QString resultFile(const QString& patch);

private:
    void noterEchec(const QString& patch);
    void writeProgress(int ordinal, int total) const;
    // Runs one child; true when it exited with status 0 and left its result file.
    bool mesurer(const QString& patch, const QString& bank);

    Arguments m_args;
    QString m_root;
    QString m_output;
    QSet<QString> m_failures;
    QHash<QString, int> m_failuresInARow;
    QHash<QString, int> m_timeouts;
    int m_measured = 0;
    int m_errors = 0;
    int m_kontaktSkipped = 0;
};

// Every ".patch" package below `root`, at any depth, hidden ones included, without looking inside
// packages; in the walk's order.
std::vector<QString> allPatches(const QString& root);

} // namespace vl
