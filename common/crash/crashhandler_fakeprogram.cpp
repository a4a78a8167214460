// Stand-in for a program the crash handler starts (the crash-dump mailer, the message-box
// helper) in its tests: records its arguments, one per line, in the file named by the
// environment variable TN_FAKE_LOG_VAR (written whole, then renamed, so the test never
// reads half a record).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* log = std::getenv(TN_FAKE_LOG_VAR);
    if (!log) return 1;
    std::string tmp = std::string(log) + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "%s\x1e", argv[i]); // texts may hold line feeds
    if (std::fclose(f) != 0) return 1;
    return std::rename(tmp.c_str(), log) == 0 ? 0 : 1;
}
