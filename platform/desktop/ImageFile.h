#pragma once

#include <QImage>
#include <QString>

namespace vl::ImageFile {

// The picture in the file at `path`, by its content: every format Qt reads (PNG, JPEG, TIFF, WebP…)
// and HEIC/HEIF through libheif. A null image when the file is missing, damaged or of no known
// format.
QImage read(const QString& path);

} // namespace vl::ImageFile
