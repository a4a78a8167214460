// Test tool: what the stream helper reads from a set-up file or a mesh, one value a line.
//   tnstream_probe setup <file.prpx>   tnstream_probe mesh <file.mshx>
#include "libs/tnstream/streamhelperimpl.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    // argc is tested first, so argv[1] and argv[2] exist before strcmp or a loader reads them.
    // Status 2 stands for bad arguments alone: a load that fails still ends with 0, so a script
    // has to read the result line.
    if (argc != 3 || (std::strcmp(argv[1], "setup") != 0 && std::strcmp(argv[1], "mesh") != 0)) {
        std::fputs("usage: tnstream_probe setup|mesh <path>\n", stderr);
        return 2;
    }
    CStreamHelperImpl s;
    const bool setup = std::strcmp(argv[1], "setup") == 0;
    const int result = setup ? s.LoadSimulationCondition(argv[2]) : s.LoadMesh(argv[2]);
    // Both modes go through the same print calls in the same order, so the output of two runs can
    // be compared line by line.
    std::printf("result %d\n", result);
    std::printf("walk_end %lld\nwalk_short %d\n", static_cast<long long>(s.walkEnd), s.walkShort ? 1 : 0);
    std::printf("mesh %s\n", s.meshPath.c_str());
    std::printf("total %llu\npseudo_total %llu\ncavity %llu\npseudo_cavity %llu\n",
                static_cast<unsigned long long>(s.totalVoxels),
                static_cast<unsigned long long>(s.pseudoTotalVoxels),
                static_cast<unsigned long long>(s.cavityVoxels),
                static_cast<unsigned long long>(s.pseudoCavityVoxels));
    std::printf("files %llu\ndisk %llu\nmemory %llu\nmesh_length %llu\n",
                static_cast<unsigned long long>(s.resultFileCount),
                static_cast<unsigned long long>(s.diskUsage), static_cast<unsigned long long>(s.memoryUsage),
                static_cast<unsigned long long>(s.meshFileLength));
    // The modes share one line. Its newline comes from the start of the next printf, also when the
    // list is empty.
    std::printf("run_modes");
    for (int32_t m : s.runModes)
        std::printf(" %d", m);
    std::printf("\noutputs %zu %zu %zu\n", s.fillingOutputs.size(), s.solidOutputs.size(),
                s.timeOutputs.size());
    for (const auto& [name, value] : s.properties) {
        // An int32_t prints as it is; a float gets nine significant digits, enough to give back
        // the same float when the text is parsed.
        if (std::holds_alternative<int32_t>(value))
            std::printf("property %s %d\n", name.c_str(), std::get<int32_t>(value));
        else
            std::printf("property %s %.9g\n", name.c_str(), double(std::get<float>(value)));
    }
    std::printf("completed %d\n", s.IsCompleted() ? 1 : 0);
    return 0;
}
