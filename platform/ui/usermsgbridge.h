// The message-box service behind the Qt-free message interface of platform/base: a GUI
// program installs one UiUserMessages at start-up so that messages from the mesher and the
// readers reach the installed message service (a real box, the log or a test's recorder).
#pragma once

#include "platform/base/usermsg.h"

namespace tn::ui {

class UiUserMessages : public tn::IUserMessages {
public:
    int ShowMessage(unsigned stringId, const std::string& text, unsigned type, int unattendedAnswer) override;
};

} // namespace tn::ui
