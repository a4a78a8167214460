#include "common/io/file.h"
#include "platform/base/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool CException::GetErrorMessage(std::string& message) const {
    message.clear();
    return false;
}

CFileException::CFileException(int cause, long osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

bool CFileException::GetErrorMessage(std::string& message) const {
    static const char* const kCauses[] = {
        "No error occurred.",
        "An unspecified error occurred while accessing",
        "could not be found.",
        "contains an invalid path.",
        "could not be opened because there are too many open files.",
        "Access to the file was denied.",
        "An invalid file handle was associated with",
        "could not be removed because it is the current directory.",
        "could not be created because the directory is full.",
        "Seek failed on",
        "A hardware I/O error was reported while accessing",
        "A sharing violation occurred while accessing",
        "A locking violation occurred while accessing",
        "Disk full while accessing",
        "An attempt was made to access beyond the end of",
    };
    const bool known = m_cause >= 0 && m_cause < static_cast<int>(std::size(kCauses));
    message = known ? kCauses[m_cause] : "An unknown error occurred while accessing";
    if (!m_strFileName.empty()) message += " " + m_strFileName;
    if (m_lOsError > 0) {
        message += " (";
        message += std::strerror(static_cast<int>(m_lOsError));
        message += ")";
    }
    message += ".";
    return true;
}

bool CInvalidArgException::GetErrorMessage(std::string& message) const {
    message = "Invalid argument.";
    return true;
}

bool CNotSupportedException::GetErrorMessage(std::string& message) const {
    message = "Unsupported operation.";
    return true;
}

void ThrowFileException(int cause, long osError, const std::string& fileName) {
    throw CFileException(cause, osError, fileName);
}

namespace {

int CauseFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return CFileException::accessDenied;
    case EBADF:
        return CFileException::invalidFile;
    case EIO:
        return CFileException::hardIO;
    case ENOSPC:
    case EDQUOT:
        return CFileException::diskFull;
    default:
        return CFileException::genericException;
    }
}

} // namespace

CFile::CFile(int hFile) : m_hFile(hFile), m_bCloseOnDelete(hFile != hFileNull) {}

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

bool CFile::Open(const std::filesystem::path& fileName, unsigned openFlags, CFileException* error) {
    if (m_hFile != hFileNull) Abort();
    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    // direct-write: the flags for OpenForWrite below
    if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    // A file opened to write goes through no link on its path.
    const int fd = (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 ? tn::OpenForWrite(fileName, flags)
                                                                : ::open(fileName.c_str(), flags, 0666);
    m_strFileName = fileName.string();
    if (fd < 0) {
        if (error) *error = CFileException(CauseFromErrno(errno), errno, m_strFileName);
        return false;
    }
    m_hFile = fd;
    m_bCloseOnDelete = true;
    return true;
}

bool CFile::Open(const std::filesystem::path&, unsigned, void*, CFileException* error) {
    if (error) *error = CFileException(CFileException::genericException, -1, {});
    return false;
}

unsigned CFile::Read(void* buffer, unsigned count) {
    if (count == 0) return 0;
    if (!buffer) throw CInvalidArgException();
    unsigned done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileException(CauseFromErrno(errno), errno, m_strFileName);
        }
        if (n == 0) break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, unsigned count) {
    if (count == 0) return;
    if (!buffer) throw CInvalidArgException();
    unsigned done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileException(CauseFromErrno(errno), errno, m_strFileName);
        }
        done += static_cast<unsigned>(n);
    }
}

uint64_t CFile::Seek(int64_t offset, unsigned from) {
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    if (from > end) ThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    const off_t r = ::lseek(m_hFile, offset, whence);
    if (r < 0) ThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<uint64_t>(r);
}

uint64_t CFile::GetLength() const {
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) ThrowFileException(CauseFromErrno(errno), errno, m_strFileName);
    return static_cast<uint64_t>(st.st_size);
}

uint64_t CFile::GetPosition() const {
    const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0) ThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<uint64_t>(r);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (::fsync(m_hFile) != 0 && errno != EINVAL)
        ThrowFileException(CauseFromErrno(errno), errno, m_strFileName);
}

void CFile::Close() {
    const int fd = m_hFile;
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (fd != hFileNull && ::close(fd) != 0) ThrowFileException(CauseFromErrno(errno), errno, m_strFileName);
}

void CFile::Abort() {
    if (m_hFile != hFileNull) ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
}

CFile* CFile::Duplicate() const {
    throw CNotSupportedException();
}
void CFile::LockRange(uint64_t, uint64_t) {
    throw CNotSupportedException();
}
void CFile::UnlockRange(uint64_t, uint64_t) {
    throw CNotSupportedException();
}

void CFile::SetFilePath(const char* newName) {
    if (!newName) throw CInvalidArgException();
    m_strFileName = newName;
}

std::string CFile::GetFileName() const {
    return std::filesystem::path(m_strFileName).filename().string();
}
