#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace vl {

// A file read through a read-only memory map (never copied). Open when the file could be opened
// and mapped; an empty file maps to nothing and counts as not open.
class FichierMappe final {
public:
    explicit FichierMappe(const QString& chemin);
    ~FichierMappe();
    FichierMappe(const FichierMappe&) = delete;
    FichierMappe& operator=(const FichierMappe&) = delete;

    bool ouvert() const { return m_octets != nullptr; }
    QByteArrayView octets() const {
        return QByteArrayView(reinterpret_cast<const char*>(m_octets), m_taille);
    }
    // The error of the open or map that failed.
    QFileDevice::FileError erreur() const { return m_erreur; }
    void fermer();

private:
    QFile m_fichier;
    uchar* m_octets = nullptr;
    qint64 m_taille = 0;
    QFileDevice::FileError m_erreur = QFileDevice::NoError;
};

} // namespace vl
