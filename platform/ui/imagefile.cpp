/*
 * Encodes a picture into a QByteArray and hands the bytes to tn::WriteFileAtomic, so the write
 * starts only after the encoding has succeeded. The QPixmap overload converts and joins the QImage
 * path, and the caller's optional error string is passed along the whole way.
 */
#include "platform/ui/imagefile.h"

#include "platform/base/fileio.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPixmap>

namespace tn::ui {

bool SaveBytesFile(const QByteArray& bytes, const std::string& path, std::string* error) {
    return tn::WriteFileAtomic(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

bool SaveImageFile(const QImage& image, const std::string& path, const char* format, std::string* error,
                   int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // direct-write: a buffer in memory
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality)) {
        if (error) *error = "Cannot save \"" + path + "\": the picture could not be encoded";
        return false;
    }
    return SaveBytesFile(bytes, path, error);
}

bool SaveImageFile(const QPixmap& pixmap, const std::string& path, const char* format, std::string* error,
                   int quality) {
    // A null pixmap converts to a null QImage, which the image overload refuses.
    return SaveImageFile(pixmap.toImage(), path, format, error, quality);
}

} // namespace tn::ui
