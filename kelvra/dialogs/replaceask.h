// The question the module's save commands ask before they replace a file: the file dialogs
// are asked without their own prompt, so that the one question comes through the message
// service (a script answers it as it answers every message box).
#pragma once

#include "platform/ui/messagebox.h"

#include <QString>

#include <filesystem>
#include <string>

namespace kelvra {

// True when nothing is at `path` or the user chose to replace it.
inline bool MayReplace(QWidget* parent, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
    return tn::ui::MessageBox(parent, QString::fromStdString(path + " exists. Replace it?"), {},
                              tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION, tn::ui::IDYES) == tn::ui::IDYES;
}

} // namespace kelvra
