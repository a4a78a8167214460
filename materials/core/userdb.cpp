#include "materials/core/userdb.h"

#include "common/db/archive.h"
#include "common/db/ownerpwd.h"
#include "materials/core/query.h"
#include "platform/base/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tnmat {

std::optional<fs::path> FindGeneralDatabase(const fs::path& programDir) {
    std::error_code ec;
    const fs::path path = fs::absolute(programDir, ec) / kGeneralDatabaseFile;
    if (ec || !fs::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

bool SameDatabaseFile(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a), ea),
                   cb = fs::weakly_canonical(fs::absolute(b), eb);
    return !ea && !eb && ca == cb;
}

UserPathCheck CheckUserDatabasePath(const fs::path& chosen, const fs::path& programDir,
                                    const std::vector<fs::path>& openFiles) {
    const std::string name = chosen.filename().string();
    if (name == kGeneralDatabaseFile || name == kTemplateDatabaseFile ||
        SameDatabaseFile(chosen, programDir / kGeneralDatabaseFile) ||
        SameDatabaseFile(chosen, programDir / kTemplateDatabaseFile))
        return UserPathCheck::Reserved;
    for (const fs::path& open : openFiles)
        if (!open.empty() && SameDatabaseFile(chosen, open)) return UserPathCheck::Open;
    return UserPathCheck::Free;
}

bool CreateUserDatabaseFile(const fs::path& templateFile, const fs::path& target,
                            const std::string& ownerPassword, const std::string& description,
                            std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The new database is the user's alone (0600, whatever the umask): a password-protected
    // database is still deciphered by every installation's key. Its temporary has a name
    // nobody can guess and is made anew, never through a link.
    std::error_code ec;
    std::string why;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const fs::path temporary = tn::MakeUniqueFile(folder, target.filename().string() + ".creating", {}, &why);
    if (temporary.empty()) return fail("the new database cannot be created: " + why);
    const int fd =
        tn::OpenForWrite(temporary, O_WRONLY | O_TRUNC, tn::FileAccess::Shared, &why); // made 0600 above
    if (fd < 0) {
        fs::remove(temporary, ec);
        return fail("the new database cannot be created: " + why);
    }
    std::vector<uint8_t> bytes;
    bool copied = tn::ReadFileBytes(templateFile, bytes, &why);
    for (std::size_t done = 0; copied && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        copied = n > 0;
        if (copied) done += std::size_t(n);
    }
    if (::close(fd) != 0 || !copied) {
        fs::remove(temporary, ec);
        return fail("the template cannot be copied: " +
                    (why.empty() ? std::string(std::strerror(EIO)) : why));
    }
    bool ok = false;
    {
        std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(temporary));
        ok = c && RunEdit(c.get(), 67, kDefaultOwnerName, ownerPassword.c_str(), description.c_str());
    }
    // The engine's journal of the temporary file goes with it.
    fs::remove(temporary.string() + "-journal", ec);
    if (!ok) {
        fs::remove(temporary, ec);
        return fail("the owner of the new database cannot be written");
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return fail("the new database cannot be put in place: " + ec.message());
    }
    return true;
}

std::optional<OwnerRow> ReadOwnerRow(CArchiveConnection& connection) {
    OwnerRow owner;
    if (!ReadRows(
            &connection,
            [&](CArchiveRecordSet& r) {
                if (owner.present) return;
                owner.present = true;
                owner.name = r.GetUsrName();
                owner.password = r.GetUsrPwd();
                owner.memo = r.GetUsrMemo();
            },
            10))
        return std::nullopt;
    return owner;
}

bool IsClearTextPassword(const std::optional<std::string>& stored) {
    return stored && !tn::db::OwnerHasNoPassword(stored) && !tn::db::IsOwnerPasswordVerifier(*stored) &&
           stored->rfind("$pbkdf2", 0) != 0;
}

bool StoreOwnerVerifier(CArchiveConnection& connection, const std::string& stored, const std::string& typed) {
    const std::string verifier = tn::db::MakeOwnerPasswordValue(false, typed);
    if (verifier.empty()) return false;
    return RunEdit(&connection, 69, verifier.c_str(), stored.c_str());
}

} // namespace tnmat
