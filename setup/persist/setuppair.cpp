#include "setup/persist/setuppair.h"

#include "common/io/savestamp.h"
#include "common/io/xmlelem.h"
#include "common/math/vecmath.h"
#include "platform/base/fileio.h"
#include "setup/model/values/setupfile.h"
#include "setup/persist/prepdata.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

std::string Failure(const char* what, const fs::path& p, int err) {
    return std::string(what) + " \"" + p.string() + "\": " + std::strerror(err);
}

// A new file beside `target`, opened for binary writing through no link on its path; it takes
// the target's permissions when the target is a regular file of the user's own (never those of
// what a link points to, nor of another user's file). Null (with `error`) when none could be
// created.
std::FILE* OpenTemporary(const fs::path& target, const char* tag, fs::path& temp, std::string* error) {
    struct stat st {};
    const bool hadTarget =
        ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%s%06llx", tag, static_cast<unsigned long long>(rng() & 0xFFFFFF));
        temp = target;
        temp += suffix;
        std::string why;
        const int fd = tn::OpenForWrite(temp, O_WRONLY | O_CREAT | O_EXCL, tn::FileAccess::Shared, &why);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            SetError(error, "Cannot create " + why);
            return nullptr;
        }
        if (hadTarget) ::fchmod(fd, st.st_mode & 07777);
        std::FILE* f = ::fdopen(fd, "wb");
        if (f == nullptr) {
            SetError(error, Failure("Cannot open", temp, errno));
            ::close(fd);
            ::unlink(temp.c_str());
        }
        return f;
    }
    SetError(error, "Cannot create a temporary file beside \"" + target.string() + "\"");
    return nullptr;
}

// Flushes, syncs and closes a temporary file; false (with `error`) when any step fails.
bool Finish(std::FILE* f, const fs::path& temp, std::string* error) {
    const bool flushed = tn::Flush(f) == 0;
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!flushed || !closed) {
        SetError(error, Failure("Cannot write", temp, flushed ? errno : err));
        return false;
    }
    return true;
}

void RemoveQuietly(const fs::path& p) {
    if (!p.empty()) ::unlink(p.c_str());
}

// Writes the set-up file through `write` into a temporary beside `target`; false with
// `error` and nothing left behind on failure.
template <class Body> bool WriteTemporary(const fs::path& target, fs::path& temp, std::string* error, Body write) {
    std::FILE* fp = OpenTemporary(target, "tmp", temp, error);
    if (fp == nullptr) return false;
    CSetupFile f(fp);
    std::string reason;
    const bool written = write(f, reason);
    if (!written || !f.ok()) {
        const int err = errno;
        std::fclose(fp);
        SetError(error, !reason.empty() ? reason : Failure("Cannot write", temp, err));
        RemoveQuietly(temp);
        return false;
    }
    if (!Finish(fp, temp, error)) {
        RemoveQuietly(temp);
        return false;
    }
    return true;
}

} // namespace

bool WriteSetupFilePair(CPrepData& data, const fs::path& setup, const fs::path& pxm, const Float3& origin,
                        std::string* error) {
    if (setup.empty() || pxm.empty()) {
        SetError(error, "No path for the simulation condition file");
        return false;
    }
    CSafePtr<CElem> root(XmlAddElement("TARNOVALIS", nullptr));
    if (!data.saveStamp.empty()) XmlSetTextAttr(root.get(), kSaveStampKey, data.saveStamp);
    fs::path setupTemp;
    if (!WriteTemporary(setup, setupTemp, error, [&](CSetupFile& f, std::string& reason) {
            const bool ok = data.writeBinary(f, origin, root.get());
            if (!ok) reason = data.setupWriteError;
            return ok;
        }))
        return false;

    // The companion: its text in full before anything is renamed.
    std::string xml;
    if (!root->SaveToString(xml)) {
        SetError(error, "The companion file \"" + pxm.string() + "\" holds a value that has no XML form");
        RemoveQuietly(setupTemp);
        return false;
    }
    fs::path pxmTemp;
    std::FILE* xf = OpenTemporary(pxm, "tmp", pxmTemp, error);
    if (xf == nullptr) {
        RemoveQuietly(setupTemp);
        return false;
    }
    const bool xmlWritten = tn::Write(xf, xml.data(), xml.size()) == xml.size();
    if (!xmlWritten) {
        const int err = errno;
        std::fclose(xf);
        SetError(error, Failure("Cannot write", pxmTemp, err));
        RemoveQuietly(pxmTemp);
        RemoveQuietly(setupTemp);
        return false;
    }
    if (!Finish(xf, pxmTemp, error)) {
        RemoveQuietly(pxmTemp);
        RemoveQuietly(setupTemp);
        return false;
    }

    // Both are complete. Keep a hard link of the old set-up file so it can come back when the
    // companion cannot be put in place.
    fs::path backup;
    std::error_code ec;
    if (fs::exists(setup, ec)) {
        std::FILE* probe = OpenTemporary(setup, "bak", backup, error);
        if (probe == nullptr) {
            RemoveQuietly(pxmTemp);
            RemoveQuietly(setupTemp);
            return false;
        }
        std::fclose(probe);
        ::unlink(backup.c_str());
        if (::link(setup.c_str(), backup.c_str()) != 0) {
            SetError(error, Failure("Cannot keep a copy of", setup, errno));
            RemoveQuietly(pxmTemp);
            RemoveQuietly(setupTemp);
            return false;
        }
    }
    if (tn::Rename(setupTemp, setup) != 0) {
        SetError(error, Failure("Cannot replace", setup, errno));
        RemoveQuietly(backup);
        RemoveQuietly(pxmTemp);
        RemoveQuietly(setupTemp);
        return false;
    }
    if (tn::Rename(pxmTemp, pxm) != 0) {
        SetError(error, Failure("Cannot replace", pxm, errno));
        // Undo the first rename with the plain call: the new set-up file must not stay beside
        // the old companion.
        if (!backup.empty()) ::rename(backup.c_str(), setup.c_str());
        else ::unlink(setup.c_str());
        RemoveQuietly(pxmTemp);
        return false;
    }
    RemoveQuietly(backup);
    return true;
}

bool WriteSetupTextFile(CPrepData& data, const fs::path& path, const Float3& origin, std::string* error) {
    if (path.empty()) {
        SetError(error, "No path for the simulation condition file");
        return false;
    }
    fs::path temp;
    if (!WriteTemporary(path, temp, error, [&](CSetupFile& f, std::string& reason) {
            const bool ok = data.writeText(f, origin) == 1;
            if (!ok) reason = data.setupWriteError;
            return ok;
        }))
        return false;
    if (tn::Rename(temp, path) != 0) {
        SetError(error, Failure("Cannot replace", path, errno));
        RemoveQuietly(temp);
        return false;
    }
    return true;
}
