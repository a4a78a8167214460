// FTP upload engine: copies one local file to a file on an FTP server (libcurl).
//
//   not started -> session open -> connecting -> connected -> remote file open -> copying -> ended
//
// The transfer is binary unless `binary` is cleared, passive unless `passive` is cleared. The
// connection, including the server's greeting and the login, must come up within
// `connectTimeout` milliseconds (0: libcurl's own limit). Anything but a loopback server is
// reached over explicit FTPS (AUTH TLS required, the certificate checked against the system's
// authorities or the file SSL_CERT_FILE names); a loopback server gets TLS when it offers it.
//
// Reports go through the virtual operations below, on the thread that runs Transfer: status
// texts by string id (103 connected, 104 resolving, 105 resolved, 106 connecting, 122
// uploading), progress after every block, and one error (string id and description):
//   110 the session cannot be set up; 111 no connection (or not in time);
//   107 the server refused the remote file (its last response line); 114 the local file could
//   not be read; 124 a block could not be written; 133 the local file cannot be opened.
// Abort may be called from any thread at any time: it wakes the transfer, which then ends at
// once with false and no error report. No lock is held while the transfer waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tn::mailer {

class CFTPTransferer {
public:
    CFTPTransferer();
    virtual ~CFTPTransferer();
    CFTPTransferer(const CFTPTransferer&) = delete;
    CFTPTransferer& operator=(const CFTPTransferer&) = delete;

    std::string server, remoteFile, localFile, userName, password, userAgent;
    uint16_t port = 21;
    bool binary = true;
    bool passive = true;
    double rateLimit = 0;        // bytes per millisecond; 0: no limit
    uint32_t connectTimeout = 0; // milliseconds
    uint32_t bufferSize = 1024;  // bytes per block read from the local file

    // Runs DoTransfer and releases the connection and the local file; its result.
    bool Transfer();
    // The upload itself: true when every byte reached the server and it confirmed the file.
    bool DoTransfer();
    // Requests the end of the upload (thread-safe).
    void Abort();
    // The description of a libcurl result code.
    static std::string ErrorText(long code);

protected:
    virtual void OnError(unsigned messageId, const std::string& description);
    virtual void SetStatus(const std::string& text);
    virtual void SetStatusFormat(unsigned messageId, const std::string& argument);
    virtual void SetStatusId(unsigned messageId);
    virtual bool IsAborting();
    virtual void OnProgress(uint64_t bytesDone, bool sizeKnown, uint64_t size);

private:
    struct Run;
    friend struct Run;
    std::atomic<int> abortRequested_{0};
    std::mutex lock_; // guards multi_ for Abort's wake-up only
    void* multi_ = nullptr;
};

} // namespace tn::mailer
