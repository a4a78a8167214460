// A small file-class layer in the shape the framework's file classes had: a CFile interface
// with file exceptions, so archive-style code and the compressed container's file class
// (CFileZIF in common/filezif.h) share one contract.
//
// Failure contract: every operation that fails throws one of the exceptions below; nothing
// else is thrown. The exceptions stay inside the program that uses this static library.
//
//   CFileException      cause (kind), the operating-system error code and the file name
//   CInvalidArgException a null buffer or path handed to a file operation
//   CNotSupportedException an operation the file class does not offer
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class CException {
public:
    virtual ~CException() = default;
    // Fills `message` with a readable description; false when the exception has none.
    virtual bool GetErrorMessage(std::string& message) const;
};

class CFileException : public CException {
public:
    // The framework's numbering of the causes; files and callers compare these numbers.
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, long osError = -1, std::string fileName = {});

    bool GetErrorMessage(std::string& message) const override;

    int m_cause;
    long m_lOsError; // errno, or -1 when not known
    std::string m_strFileName;
};

class CInvalidArgException : public CException {
public:
    bool GetErrorMessage(std::string& message) const override;
};

class CNotSupportedException : public CException {
public:
    bool GetErrorMessage(std::string& message) const override;
};

// Throws CFileException(cause, osError, fileName).
[[noreturn]] void ThrowFileException(int cause, long osError = -1, const std::string& fileName = {});

// A binary file over a POSIX descriptor. Derived classes (CFileZIF) replace the transfer
// operations; the base works on an ordinary file opened with Open.
class CFile {
public:
    // Open flags (the framework's values, combinable).
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    static constexpr int hFileNull = -1;

    CFile() = default;
    // Takes an open descriptor; the file closes it on Close or delete when closeOnDelete.
    explicit CFile(int hFile);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False (and `error` filled when given) when the file cannot be opened.
    virtual bool Open(const std::filesystem::path& fileName, unsigned openFlags,
                      CFileException* error = nullptr);
    // The transacted form exists only in the framework's Windows builds: always false here.
    virtual bool Open(const std::filesystem::path& fileName, unsigned openFlags, void* transactionManager,
                      CFileException* error);

    virtual unsigned Read(void* buffer, unsigned count);
    virtual void Write(const void* buffer, unsigned count);
    virtual uint64_t Seek(int64_t offset, unsigned from);
    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetLength() const;
    virtual uint64_t GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without throwing; errors are ignored.
    virtual void Abort();
    virtual CFile* Duplicate() const;
    virtual void LockRange(uint64_t pos, uint64_t count);
    virtual void UnlockRange(uint64_t pos, uint64_t count);
    // Throws CInvalidArgException for a null path.
    virtual void SetFilePath(const char* newName);

    const std::string& GetFilePath() const { return m_strFileName; }
    std::string GetFileName() const; // the name without its folder

    int m_hFile = hFileNull;
    bool m_bCloseOnDelete = false;

protected:
    std::string m_strFileName;
};
