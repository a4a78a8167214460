// tnbackpress <mesh> <sequence> <conditions> <result>: see backpress/backpress.h.
#include "backpress/backpress.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tn::air::RunBackPressure(args, stdout, stderr);
}
