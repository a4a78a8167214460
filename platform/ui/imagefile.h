// Pictures saved by the programs (snapshots, grabs) go through the one file writer of
// platform/base: encoded in memory, then saved with AtomicFile, so no link on the path is
// followed and a failed save leaves the old picture.
#pragma once

#include <string>

class QImage;
class QPixmap;
class QByteArray;

namespace tn::ui {

// Encodes `image` as `format` ("PNG", "JPG"; quality as QImage::save) and saves it to `path`.
// False, with the reason in `error`, when the picture is empty, cannot be encoded or saved.
bool SaveImageFile(const QImage& image, const std::string& path, const char* format,
                   std::string* error = nullptr, int quality = -1);
bool SaveImageFile(const QPixmap& pixmap, const std::string& path, const char* format,
                   std::string* error = nullptr, int quality = -1);
// Bytes (a clipboard's BMP) saved the same way.
bool SaveBytesFile(const QByteArray& bytes, const std::string& path, std::string* error = nullptr);

} // namespace tn::ui
