// demo_reopen: opens a saved project in the pre-processor's document and saves it again
// elsewhere, as a user does with Open and Save As. The demo's tests compare the solver set-up
// files of both saves: what the user reopens must give the solver the same input.
//
//   usage: demo_reopen <project>.gscx <new project>.gscx     exit status 0 saved, 1 not
#include "setup/document/tqgeomdoc.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo_reopen <project>.gscx <new project>.gscx\n");
        return 1;
    }
    // Save As writes into a folder the user picked, so it exists.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path(), ec);
    DocServices services;
    CTQGeomDoc doc(&services);
    const bool ok = doc.OnOpenDocument(argv[1]) && doc.SaveProject(argv[2]);
    for (const std::string& m : services.messages) std::fprintf(stderr, "demo_reopen: note: %s\n", m.c_str());
    if (!ok) std::fprintf(stderr, "demo_reopen: %s could not be opened and saved as %s\n", argv[1], argv[2]);
    return ok ? 0 : 1;
}
