#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vl::PdfFile {

// The first page of the PDF file at `path`, drawn at `pixelsPerPoint` and at most `bound`; a null
// image when the file is missing or damaged, or when the module "vl_pdf" (Qt Pdf, loaded at the
// first PDF file read) was not built.
QImage firstPage(const QString& path, double pixelsPerPoint, const QSize& bound);

} // namespace vl::PdfFile
