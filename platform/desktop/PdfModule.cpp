// The module "vl_pdf": a PDF file's first page drawn by Qt Pdf, for `PdfFile`.
#include <QImage>
#include <QPdfDocument>
#include <QSize>
#include <QString>

extern "C" Q_DECL_EXPORT bool vlPdfFirstPage(const QString& path, double pixelsPerPoint, const QSize& bound,
                                             QImage* page) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) return false;
    const QSizeF points = document.pagePointSize(0);
    if (points.isEmpty()) return false;
    const QSize pixels = (points * pixelsPerPoint).toSize().boundedTo(bound);
    *page = document.render(0, pixels);
    return true;
}
