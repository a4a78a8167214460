#include "platform/ui/usermsgbridge.h"

#include "platform/ui/messagebox.h"

#include <QString>

namespace tn::ui {

int UiUserMessages::ShowMessage(unsigned, const std::string& text, unsigned type, int unattendedAnswer) {
    return AfxMessageBox(QString::fromStdString(text), type, unattendedAnswer);
}

} // namespace tn::ui
