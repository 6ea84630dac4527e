#include "FichierMappe.h"

#include <sys/mman.h>

namespace vl {

FichierMappe::FichierMappe(const QString& chemin) : m_fichier(chemin) {
    if (!m_fichier.open(QIODevice::ReadOnly)) {
        m_erreur = m_fichier.error();
        return;
    }
    m_taille = m_fichier.size();
    if (m_taille <= 0) return;
    m_octets = m_fichier.map(0, m_taille);
    if (!m_octets) {
        m_erreur = m_fichier.error();
        m_taille = 0;
        return;
    }
    // The readers touch most pages: fill the page tables in one call rather than fault page by page.
#ifdef MADV_POPULATE_READ
    if (::madvise(m_octets, size_t(m_taille), MADV_POPULATE_READ) != 0)
#endif
        ::madvise(m_octets, size_t(m_taille), MADV_WILLNEED);
}

FichierMappe::~FichierMappe() {
    fermer();
}

void FichierMappe::fermer() {
    if (m_octets) m_fichier.unmap(m_octets);
    m_octets = nullptr;
    m_taille = 0;
    m_fichier.close();
}

} // namespace vl
