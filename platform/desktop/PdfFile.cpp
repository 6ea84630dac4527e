/*
 * Forwards to a drawing function found by name in a separate module, turning a failure into a null
 * image.
 */
#include "PdfFile.h"

#include "core/ProgramModule.h"

namespace vl::PdfFile {

QImage firstPage(const QString& path, double pixelsPerPoint, const QSize& bound) {
    using Entry = bool (*)(const QString& path, double pixelsPerPoint, const QSize& bound, QImage* page);
    // Looked up once, on the first call. The cast checks nothing: Entry must match the signature
    // of vlPdfFirstPage exactly.
    static const auto entry =
        reinterpret_cast<Entry>(programModuleEntry(QStringLiteral("vl_pdf"), "vlPdfFirstPage"));
    QImage page;
    if (!entry || !entry(path, pixelsPerPoint, bound, &page)) return {};
    return page;
}

} // namespace vl::PdfFile
