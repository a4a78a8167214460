// tnmailer: sends the crash dumps of the suite's programs by FTP or e-mail.
//   tnmailer                 the dumps waiting in the dump folder
//   tnmailer -Desc <dump>    describe and send the dump just written
#include "mailer/app/mailerapp.h"
#include "mailer/app/uiscript.h"

int main(int argc, char** argv) {
    tn::mailer::UiScript script; // a test's script of commands, when TN_UI_SCRIPT names one
    tn::mailer::CTnmailerApp app(argc, argv);
    script.Start();
    return app.Run();
}
