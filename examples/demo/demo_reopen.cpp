// demo_reopen: opens a saved project in the pre-processor's document and saves it again
// elsewhere, as a user does with Open and Save As. The demo's tests compare the solver set-up
// files of both saves: what the user reopens must give the solver the same input. With the
// project alone it only opens it, as the pre-processor does (a save the open completes, the
// temporaries it removes, the files it names as of another save).
//
//   usage: demo_reopen <project>.gscx [<new project>.gscx]     exit status 0 opened (and saved), 1 not
//   Every message the open or save gave is printed as "demo_reopen: note: <text>".
#include "platform/base/fileio.h"
#include "setup/document/tqgeomdoc.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: demo_reopen <project>.gscx [<new project>.gscx]\n");
        return 1;
    }
    // Save As writes into a folder the user picked, so it exists.
    if (argc == 3) tn::MakeFolders(std::filesystem::path(argv[2]).parent_path());
    DocServices services;
    CTQGeomDoc doc(&services);
    const bool ok = doc.OnOpenDocument(argv[1]) && (argc == 2 || doc.SaveProject(argv[2]));
    for (const std::string& m : services.messages) std::fprintf(stderr, "demo_reopen: note: %s\n", m.c_str());
    if (!ok) std::fprintf(stderr, "demo_reopen: %s could not be opened%s%s\n", argv[1], argc == 3 ? " and saved as " : "",
                          argc == 3 ? argv[2] : "");
    return ok ? 0 : 1;
}
