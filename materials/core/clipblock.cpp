#include "materials/core/clipblock.h"

#include "materials/core/session.h"

#include <unistd.h>

#include <random>

namespace tnmat {

namespace {

void Put(std::vector<uint8_t>& out, uint32_t w) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(w >> (8 * i)));
}

uint32_t Word(std::span<const uint8_t> bytes, std::size_t index) {
    const std::size_t at = index * 4;
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

} // namespace

uint32_t ProcessToken() {
    static const uint32_t token = [] {
        std::random_device random;
        uint32_t t = 0;
        while (t == 0)
            t = random();
        return t;
    }();
    return token;
}

std::vector<uint8_t> CClipboardForTQDBASE::Encode() const {
    std::vector<uint8_t> out;
    if (!source || (kind != kClipMaterials && kind != kClipCategory)) return out;
    if (kind == kClipMaterials && keys.empty()) return out;
    Put(out, uint32_t(kind));
    Put(out, source->Identity());
    if (kind == kClipMaterials) {
        Put(out, uint32_t(keys.size()));
        for (int k : keys)
            Put(out, uint32_t(k));
    } else {
        Put(out, uint32_t(category));
    }
    Put(out, uint32_t(::getpid()));
    Put(out, ProcessToken());
    return out;
}

std::optional<CClipboardForTQDBASE::Block> CClipboardForTQDBASE::Decode(std::span<const uint8_t> bytes) {
    if (bytes.size() % 4 != 0 || bytes.size() < 20) return std::nullopt;
    const std::size_t words = bytes.size() / 4;
    Block b;
    b.kind = int(Word(bytes, 0));
    b.identity = Word(bytes, 1);
    if (b.kind == kClipMaterials) {
        const uint32_t n = Word(bytes, 2);
        if (n == 0 || n != words - 5) return std::nullopt;
        b.keys.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            b.keys.push_back(int(Word(bytes, 3 + i)));
    } else if (b.kind == kClipCategory) {
        if (words != 5) return std::nullopt;
        b.category = int(Word(bytes, 2));
    } else {
        return std::nullopt;
    }
    b.pid = Word(bytes, words - 2);
    b.token = Word(bytes, words - 1);
    return b;
}

int CClipboardForTQDBASE::ReadBlock(std::span<const uint8_t> bytes) {
    source = nullptr;
    const std::optional<Block> b = Decode(bytes);
    if (!b) return 0;
    kind = b->kind;
    if (b->pid == uint32_t(::getpid()) && b->token == ProcessToken())
        source = CMaterialSession::FindByIdentity(b->identity);
    if (kind == kClipCategory) {
        category = b->category;
        return 0;
    }
    keys = b->keys;
    return 1;
}

} // namespace tnmat
