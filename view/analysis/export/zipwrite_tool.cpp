// Packs files into an export archive from the command line, for the checks with outside unzip
// tools:  tn_view_zipwrite <archive> <member> <source> [<member> <source> ...]
// Prints one line per call: "add <member> <code>" and "close <code>" (codes in hex).
#include "view/analysis/export/zipwriter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s <archive> [<member> <source>]...\n", argv[0]);
        return 2;
    }
    tn::view::HZIP zip = tn::view::CreateZip(argv[1]);
    if (!zip) {
        std::printf("create 0x%x\n", tn::view::GetLastZipError());
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2)
        std::printf("add %s 0x%x\n", argv[i], tn::view::ZipAdd(zip, argv[i], argv[i + 1]));
    const int code = tn::view::CloseZip(zip);
    std::printf("close 0x%x\n", code);
    return code == 0 ? 0 : 1;
}
