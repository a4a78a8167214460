// Owner-password verifiers come from user database files: parsing and checking any stored
// text must neither crash nor run for long (the iteration count is bounded).
#include "common/db/ownerpwd.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string stored(reinterpret_cast<const char*>(data), size);
    const bool verifier = tn::db::IsOwnerPasswordVerifier(stored);
    // Deriving is only attempted for small counts, to keep the fuzzer fast.
    if (!verifier || stored.find("$i=1$") != std::string::npos)
        (void)tn::db::OwnerPasswordMatches(std::optional<std::string>(stored), "password");
    return 0;
}
