// Package copies.
#include "ProjectWriter.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace vl::ProjetLogic {

namespace fs = std::filesystem;

namespace {

// What one copy created, so that a failed copy removes exactly that.
class CreatedItems {
public:
    void fichier(const fs::path& p) { m_files.push_back(p); }
    void dossier(const fs::path& p) { m_folders.push_back(p); }
    void defaire() noexcept {
        std::error_code e;
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it)
            fs::remove(*it, e);
        // Deepest first; a folder that now holds something this copy did not make stays.
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) {
            if (fs::is_empty(*it, e)) fs::remove(*it, e);
        }
    }

private:
    std::vector<fs::path> m_files;
    std::vector<fs::path> m_folders;
};

bool existe(const fs::path& p) {
    std::error_code e;
    return fs::symlink_status(p, e).type() != fs::file_type::not_found && !e;
}

// Creates `cible` and its missing parents, noting each one created.
void makeFolder(const fs::path& cible, CreatedItems& creations) {
    std::vector<fs::path> manquants;
    for (fs::path p = cible; !p.empty() && !existe(p); p = p.parent_path()) {
        manquants.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = manquants.rbegin(); it != manquants.rend(); ++it) {
        std::error_code e;
        if (fs::create_directory(*it, e))
            creations.dossier(*it);
        else if (e)
            throw fs::filesystem_error("cannot create the folder", *it, e);
        else
            throw fs::filesystem_error("cannot create the folder", *it,
                                       std::make_error_code(std::errc::file_exists));
    }
}

// A file the copy writes itself rather than copying: its source and how it is written.
struct Replacement {
    fs::path source;
    std::function<void(const fs::path& vers, CreatedItems& creations)> ecrire;
};

void copyFolder(const fs::path& source, const fs::path& cible, CreatedItems& creations,
                const Replacement* replacement = nullptr) {
    makeFolder(cible, creations);
    // The listing error is raised; hidden entries are included.
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const QString nom = QFile::decodeName(entry.path().filename().string().c_str());
        if (exclu(nom)) continue;
        const fs::path vers = cible / entry.path().filename();
        std::error_code e;
        const fs::file_status statut = entry.symlink_status(e);
        if (!e && fs::is_directory(statut)) {
            copyFolder(entry.path(), vers, creations, replacement);
            continue;
        }
        if (replacement && !e && fs::is_regular_file(statut) &&
            entry.path().filename() == replacement->source.filename() &&
            fs::equivalent(entry.path(), replacement->source, e)) {
            replacement->ecrire(vers, creations);
            continue;
        }
        if (!e && fs::is_symlink(statut)) {
            // A link is copied as a link, never followed out of the package.
            fs::copy_symlink(entry.path(), vers);
            creations.fichier(vers);
            continue;
        }
        // Never replaces an existing item: it would not be this copy's.
        fs::copy_file(entry.path(), vers, fs::copy_options::none, e);
        if (e) {
            if (!existe(entry.path())) continue; // gone while copying
            if (existe(vers) && e != std::errc::file_exists) creations.fichier(vers);
            throw fs::filesystem_error("cannot copy the file", entry.path(), vers, e);
        }
        creations.fichier(vers);
        // Keep the date: the newest alternative is chosen by it.
        fs::last_write_time(vers, fs::last_write_time(entry.path(), e), e);
    }
}

void copier(const QString& source, const QString& cible, const Replacement* replacement) {
    const fs::path vers = fsPath(QDir::cleanPath(QFileInfo(cible).absoluteFilePath()));
    if (existe(vers)) throw Erreur(Erreur::Cas::illisible);
    CreatedItems creations;
    try {
        copyFolder(fsPath(source), vers, creations, replacement);
    } catch (...) {
        creations.defaire();
        throw;
    }
}

} // namespace

bool exclu(const QString& rawName) {
    const QString nom = rawName.normalized(QString::NormalizationForm_C);
    static const QString prefixes[] = {
        QStringLiteral(".velmor"), QStringLiteral("ProjectData avant renommage"),
        QStringLiteral("ProjectData annul\u00e9"), QStringLiteral("ProjectData apres")};
    if (nom.endsWith(QLatin1String(".bak")) || nom == QLatin1String("Autosave") ||
        nom == QLatin1String(temporaryFileName))
        return true;
    for (const QString& p : prefixes)
        if (nom.startsWith(p)) return true;
    return false;
}

void copierProjet(const QString& source, const QString& cible) {
    copier(source, cible, nullptr);
}

void copyRenamed(const QString& source, const QString& cible, const std::map<qint64, QString>& noms) {
    const QHash<std::uint32_t, QByteArray> octets = nameBytes(noms);
    const auto fichier = donnees(source);
    if (!fichier) throw Erreur(Erreur::Cas::illisible);
    const Replacement renamedData{fsPath(*fichier), [&](const fs::path& vers, CreatedItems& creations) {
                                      writeRenamed(*fichier, QFile::decodeName(vers.c_str()), octets,
                                                   [&] { creations.fichier(vers); });
                                  }};
    copier(source, cible, &renamedData);
}

} // namespace vl::ProjetLogic
