#include "compute/input/inputdigest.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace tn::compute {

bool DigestInputFiles(const InputFiles& files, const std::string& projectFolder, InputDigest& digest,
                      std::string* error) {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
        if (error) *error = "no SHA-256 digest";
        return false;
    }
    std::vector<unsigned char> buf(1 << 20);
    auto add = [&](const std::string& path, bool optional) {
        std::filesystem::path p(path);
        if (p.is_relative() && !projectFolder.empty()) p = std::filesystem::path(projectFolder) / p;
        std::FILE* f = std::fopen(p.c_str(), "rb");
        // Each file is framed by a mark, so moving bytes from one file to the next changes it.
        const unsigned char present = f ? 1 : 0;
        EVP_DigestUpdate(ctx.get(), &present, 1);
        if (!f) {
            if (optional) return true;
            if (error) *error = p.string() + " cannot be read";
            return false;
        }
        uint64_t total = 0;
        for (;;) {
            const std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
            if (n) EVP_DigestUpdate(ctx.get(), buf.data(), n);
            total += n;
            if (n < buf.size()) break;
        }
        const bool bad = std::ferror(f) != 0;
        std::fclose(f);
        if (bad) {
            if (error) *error = p.string() + " cannot be read";
            return false;
        }
        EVP_DigestUpdate(ctx.get(), &total, sizeof total);
        return true;
    };
    if (!add(files.setupPath, false) || !add(files.companionPath, true) || !add(files.meshPath, false)) return false;
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &n) != 1 || n != digest.size()) {
        if (error) *error = "the digest could not be formed";
        return false;
    }
    return true;
}

} // namespace tn::compute
