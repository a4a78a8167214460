#include "queue/core/recovery.h"

#include "common/io/xmlelem.h"
#include "platform/base/fileio.h"
#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"
#include "queue/core/texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace tn::queue {
namespace {

namespace fs = std::filesystem;

// The user's configuration folder (the passwd entry's home when HOME is not set), never a
// shared one.
std::string ConfigHome() {
    return ConfigFolder().string();
}

std::string OptionFile() {
    const std::string folder = GetAppDataFolder();
    return folder.empty() ? std::string() : folder + "option.xml";
}

// A word of an Exec line: quoted when it holds anything but plain characters, with '"', '`',
// '$' and '\\' escaped inside the quotes; then every '\\' doubled once more, as a desktop
// entry's string value escapes it, and '%' doubled as the field-code escape.
std::string ExecWord(const std::string& word) {
    bool plain = !word.empty();
    for (unsigned char c : word)
        if (!(std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' ||
              c >= 0x80))
            plain = false;
    std::string quoted;
    if (plain) {
        quoted = word;
    } else {
        quoted = "\"";
        for (char c : word) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    std::string out;
    for (char c : quoted) {
        if (c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

// A string value of a desktop entry: backslash, newline, tab and carriage return escaped.
std::string EntryValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string GetAppDataFolder() {
    const std::string home = ConfigHome();
    if (home.empty()) return {};
    const std::string folder = home + "/TarnovalisTnqueue/";
    // The queue copies name the user's projects and the one-instance lock lives here: the
    // folder is the user's alone (one made open by an older version is closed again).
    if (!tn::MakeFolders(folder, tn::FileAccess::Private)) return {};
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    bool own = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    if (own && (st.st_mode & 077) != 0) own = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return own ? folder : std::string();
}

std::string LoadLastDocPath() {
    const std::string file = OptionFile();
    if (file.empty()) return {};
    CSafePtr<CElem> root(CElem::Load(file));
    if (!root) return {};
    std::string found;
    for (CElem* queue : root->GetChildren()) {
        if (!EqualsNoCase(queue->GetName(), "tnqueue")) continue;
        for (CElem* last : queue->GetChildren()) {
            if (!EqualsNoCase(last->GetName(), "LastDoc")) continue;
            for (CElemAttr* a : last->GetAttributes()) {
                std::string value;
                if (EqualsNoCase(a->GetName(), "path") && VariantGetText(a->GetValue(), value)) found = value;
            }
        }
    }
    return found;
}

bool SaveLastDocPath(const std::string& path) {
    const std::string file = OptionFile();
    if (file.empty()) return false;
    CSafePtr<CElem> root(XmlAddElement("Tarnovalis", nullptr));
    CElem* last = XmlAddElement("LastDoc", XmlAddElement("tnqueue", root.get()));
    XmlSetTextAttr(last, "path", path);
    return root->Save(file);
}

std::string ChooseAutoSavePath() {
    const std::string folder = GetAppDataFolder();
    if (folder.empty()) return {};
    for (;;) {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        const auto ticks =
            static_cast<int32_t>(static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000));
        const std::string name = folder + "AutoSaved" + std::to_string(ticks) + ".qrd";
        std::error_code ec;
        if (!fs::exists(name, ec)) return name;
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

void DeleteAutoSavedCopies() {
    const std::string folder = GetAppDataFolder();
    if (folder.empty()) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("AutoSaved", 0) == 0 && name.size() >= 13 &&
            name.compare(name.size() - 4, 4, ".qrd") == 0)
            fs::remove(entry.path(), ec);
    }
}

std::string RecoveryShortcutPath() {
    const std::string home = ConfigHome();
    return home.empty() ? std::string() : home + "/autostart/tnqueue.desktop";
}

std::string RecoveryShortcutText(const std::string& program) {
    const std::string folder = fs::path(program).parent_path().string();
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=tnqueue\n";
    text += "Comment=" + EntryValue(LoadResourceText(IDS_RECOVERY_DESCRIPTION)) + "\n";
    text += "Exec=" + ExecWord(program) + " -autostart\n";
    text += "Path=" + EntryValue(folder) + "\n";
    text += "Terminal=false\n";
    return text;
}

bool CreateRecoveryShortcut(const std::string& program) {
    const std::string target = RecoveryShortcutPath();
    if (target.empty() || program.empty()) return false;
    tn::MakeFolders(fs::path(target).parent_path());
    const std::string text = RecoveryShortcutText(program);
    return WriteFileAtomic(target, text.data(), text.size());
}

bool DeleteRecoveryShortcut() {
    const std::string target = RecoveryShortcutPath();
    if (target.empty()) return true;
    std::error_code ec;
    fs::remove(target, ec);
    return !fs::exists(target, ec);
}

bool SetRecoveryShortcut(bool on) {
    if (!on) return DeleteRecoveryShortcut();
    return CreateRecoveryShortcut((ProgramDir() / "tnqueue").string());
}

} // namespace tn::queue
