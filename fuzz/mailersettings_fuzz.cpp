// The mailer's settings file: any bytes load or are refused; a port read is a real port, and
// no account or password is taken from a file other users can read.
#include "fuzz/fuzzinput.h"
#include "mailer/core/settings.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path p = tnfuzz::InputFile("tnmailer.xml", data, size);
    const bool shared = size > 0 && (data[size - 1] & 1);
    ::chmod(p.c_str(), shared ? 0644 : 0600);
    tn::mailer::MailerSettings s;
    std::string relative;
    const tn::mailer::SettingsResult r = tn::mailer::LoadMailerSettings(p, s, relative);
    tnfuzz::Check(s.ftpPort != 0 && s.mailPort != 0);
    if (shared) tnfuzz::Check((s.ftpAccount + s.ftpPassword + s.mailAccount + s.mailPassword).empty());
    if (r.load == tn::mailer::SettingsLoad::NoFile) tnfuzz::Check(relative.empty() && s.ftpServer.empty());
    return 0;
}
