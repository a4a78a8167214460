// tnmailer's application object: reads the settings file beside the program, makes the dump
// folder, and runs the describe dialog ("-Desc" and one dump path, exactly) or the dump list
// dialog (any other command line). The program ends, with exit status 0, when the dialog has
// closed.
#pragma once

#include "mailer/core/settings.h"
#include "platform/ui/application.h"

namespace tn::mailer {

// False when nobody can see a window: no display, or Qt's offscreen or minimal platform. A
// crashed program on a compute server or in a test run starts the mailer all the same; the
// dump then waits in the dump folder for a start with a user.
bool HasUser();

class CTnmailerApp : public tn::ui::Application {
public:
    CTnmailerApp(int& argc, char** argv);
    const MailerSettings& Settings() const { return settings_; }

protected:
    bool InitInstance() override;
    int ExitInstance(int) override { return 0; }

private:
    void LoadSettings();
    MailerSettings settings_;
    std::vector<std::string> args_;
};

} // namespace tn::mailer
