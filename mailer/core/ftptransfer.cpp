#include "mailer/core/ftptransfer.h"

#include "mailer/core/netaddr.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tn::mailer {

namespace {

std::once_flag g_curlInit;

std::string EscapedPath(CURL* easy, const std::string& path) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find_first_of("/\\", start);
        const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (char* e = curl_easy_escape(easy, segment.c_str(), int(segment.size()))) {
            out += e;
            curl_free(e);
        }
        if (slash == std::string::npos) return out;
        out += '/';
        start = slash + 1;
    }
}

} // namespace

struct CFTPTransferer::Run {
    enum class Phase { Connecting, Connected, Copying };
    CFTPTransferer& owner;
    std::FILE* file = nullptr;
    uint64_t size = 0;
    uint64_t reported = 0;
    Phase phase = Phase::Connecting;
    bool readFailed = false;
    int readErrno = 0;
    std::string lastResponse;
    // A login in clear is allowed to this machine's server only when its socket is the
    // user's or root's: checked again on the control connection at the greeting, before
    // libcurl sends anything, since the port could have changed hands since the look-up.
    bool clearAllowed = false;
    curl_socket_t control = CURL_SOCKET_BAD;
    bool greeted = false;
    bool untrustedPeer = false;

    static size_t Read(char* buffer, size_t size, size_t count, void* data) {
        auto* run = static_cast<Run*>(data);
        if (run->phase != Phase::Copying) {
            // libcurl asks for data only once the server has accepted the remote file.
            run->phase = Phase::Copying;
            run->owner.SetStatusId(122);
        }
        const size_t want = std::min<size_t>(size * count, std::max<uint32_t>(run->owner.bufferSize, 1));
        const size_t n = std::fread(buffer, 1, want, run->file);
        if (n < want && std::ferror(run->file)) {
            run->readFailed = true;
            run->readErrno = errno;
            return CURL_READFUNC_ABORT;
        }
        return n;
    }
    static int Progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
        auto* run = static_cast<Run*>(data);
        if (ulnow > 0 && uint64_t(ulnow) != run->reported) {
            run->reported = uint64_t(ulnow);
            run->owner.OnProgress(run->reported, true, run->size);
        }
        return run->owner.IsAborting() ? 1 : 0;
    }
    // Every response line of the server passes here; the last one explains a refusal.
    static size_t Header(char* buffer, size_t size, size_t count, void* data) {
        auto* run = static_cast<Run*>(data);
        std::string line(buffer, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (!line.empty()) run->lastResponse = line;
        if (!run->greeted) {
            run->greeted = true;
            if (run->clearAllowed && (run->control == CURL_SOCKET_BAD || !IsTrustedLocalPeer(run->control))) {
                run->untrustedPeer = true;
                return 0; // ends the transfer before the login
            }
        }
        return size * count;
    }
    static curl_socket_t Open(void* data, curlsocktype, curl_sockaddr* address) {
        auto* run = static_cast<Run*>(data);
        char text[INET6_ADDRSTRLEN] = "";
        const sockaddr* a = &address->addr;
        if (a->sa_family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
        else if (a->sa_family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
        if (run->phase == Phase::Connecting) {
            run->owner.SetStatusFormat(105, text);
            run->owner.SetStatusFormat(106, run->owner.server);
        }
        const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (run->phase == Phase::Connecting && run->control == CURL_SOCKET_BAD) run->control = fd;
        return fd;
    }
    static int Prereq(void* data, char*, char*, int, int) {
        auto* run = static_cast<Run*>(data);
        run->phase = Phase::Connected;
        run->owner.SetStatusFormat(103, run->owner.server);
        return CURL_PREREQFUNC_OK;
    }
};

CFTPTransferer::CFTPTransferer() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CFTPTransferer::~CFTPTransferer() = default;

void CFTPTransferer::OnError(unsigned, const std::string&) {}
void CFTPTransferer::SetStatus(const std::string&) {}
void CFTPTransferer::SetStatusFormat(unsigned, const std::string&) {}
void CFTPTransferer::SetStatusId(unsigned) {}
void CFTPTransferer::OnProgress(uint64_t, bool, uint64_t) {}

bool CFTPTransferer::IsAborting() {
    return abortRequested_.load() != 0;
}

void CFTPTransferer::Abort() {
    abortRequested_.store(1);
    std::lock_guard<std::mutex> hold(lock_);
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::string CFTPTransferer::ErrorText(long code) {
    return curl_easy_strerror(static_cast<CURLcode>(code));
}

bool CFTPTransferer::Transfer() {
    return DoTransfer();
}

bool CFTPTransferer::DoTransfer() {
    Run run{*this, nullptr, 0, 0, Run::Phase::Connecting, false, 0, {}, false, CURL_SOCKET_BAD, false, false};
    run.file = std::fopen(localFile.c_str(), "rb");
    if (!run.file) {
        OnError(133, std::strerror(errno));
        return false;
    }
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closeFile{run.file};
    struct stat st {};
    if (::fstat(::fileno(run.file), &st) != 0 || !S_ISREG(st.st_mode)) {
        OnError(133, std::strerror(S_ISDIR(st.st_mode) ? EISDIR : errno));
        return false;
    }
    run.size = uint64_t(st.st_size);

    CURL* easy = curl_easy_init();
    CURLM* multi = easy ? curl_multi_init() : nullptr;
    if (!multi) {
        if (easy) curl_easy_cleanup(easy);
        OnError(110, ErrorText(CURLE_FAILED_INIT));
        return false;
    }
    std::string host = server;
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    const std::string url = "ftp://" + host + ":" + std::to_string(port) + "/" + EscapedPath(easy, remoteFile);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(run.size));
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_FTPPORT, passive ? nullptr : "-");
    curl_easy_setopt(easy, CURLOPT_PROXY, ""); // direct, whatever the environment says
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (!userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
    if (!userName.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, userName.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
    }
    // The login and the package never cross the network in clear, nor reach a listener on this
    // machine that another user may own.
    run.clearAllowed = IsLoopbackHost(server) && IsTrustedLocalPort(port);
    curl_easy_setopt(easy, CURLOPT_USE_SSL, run.clearAllowed ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    if (const char* ca = std::getenv("SSL_CERT_FILE"); ca && *ca) curl_easy_setopt(easy, CURLOPT_CAINFO, ca);
    if (connectTimeout) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout));
    if (rateLimit > 0)
        curl_easy_setopt(easy, CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t(std::min(rateLimit * 1000.0, 9.0e18)));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Run::Read);
    curl_easy_setopt(easy, CURLOPT_READDATA, &run);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Run::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &run);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Run::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &run);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Run::Open);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &run);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Run::Prereq);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &run);
    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard<std::mutex> hold(lock_);
        multi_ = multi;
    }
    SetStatusFormat(104, server);

    const auto start = std::chrono::steady_clock::now();
    bool aborted = false, timedOut = false;
    CURLcode result = CURLE_OK;
    for (;;) {
        if (IsAborting()) {
            aborted = true;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running) {
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE) result = m->data.result;
            break;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (run.phase == Run::Phase::Connecting && connectTimeout &&
            elapsed > std::chrono::milliseconds(connectTimeout)) {
            timedOut = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        multi_ = nullptr;
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);

    if (aborted || (result == CURLE_ABORTED_BY_CALLBACK && !run.readFailed)) return false;
    if (run.untrustedPeer) {
        OnError(111, "the server's port on this machine is another user's: the login is not sent over a plain connection");
        return false;
    }
    if (timedOut) {
        OnError(111, ErrorText(CURLE_OPERATION_TIMEDOUT));
        return false;
    }
    if (result == CURLE_OK) return true;
    if (run.readFailed) {
        OnError(114, std::strerror(run.readErrno));
        return false;
    }
    const bool refused = !run.lastResponse.empty() && (run.lastResponse[0] == '4' || run.lastResponse[0] == '5');
    if (run.phase == Run::Phase::Connecting || result == CURLE_LOGIN_DENIED) {
        OnError(111, refused ? run.lastResponse : ErrorText(result));
    } else if (run.phase == Run::Phase::Connected) {
        OnError(107, refused ? run.lastResponse : ErrorText(result));
    } else {
        OnError(124, refused ? run.lastResponse : ErrorText(result));
    }
    return false;
}

} // namespace tn::mailer
