// The shared STL reader (common/io/stl.h) on its own, both kinds (and both ways of reading
// numbers) over the same bytes whatever the bytes are: a binary read never gives more facets than the header
// states or the file holds, and stops only at the end of the file; an ASCII read ends, every facet it reports
// is whole, and what it says about a facet cut short or faulty stays within the facet's parts. The callers'
// harnesses (stl_fuzz, analysis_stl_fuzz) check what each builds from it.
#include "common/io/stl.h"
#include "fuzz/fuzzinput.h"

#include <algorithm>
#include <cstdio>

namespace {

using tn::stl::AsciiReader;

volatile float g_sink = 0.0f;

void Binary(std::FILE* f, std::size_t size) {
    tn::stl::BinaryReader in(f);
    tnfuzz::Check(in.hasHeader() == (size >= tn::stl::kBinaryHeaderSize));
    tnfuzz::Check(in.room() ==
                  (size > tn::stl::kBinaryHeaderSize ? (size - tn::stl::kBinaryHeaderSize) / 50 : 0));
    const std::size_t batch = 7;
    unsigned long long total = 0;
    for (;;) {
        const tn::stl::BinaryFacets facets = in.read(batch);
        const std::size_t got = facets.size();
        tnfuzz::Check(got <= batch);
        // Every float of every facet read lies in what was read (the sanitizers watch).
        for (std::size_t k = 0; k < got; ++k) {
            const tn::stl::BinaryFacet b = facets[k];
            float sum = b.normal(0) + b.normal(1) + b.normal(2);
            for (int q = 0; q < 3; ++q)
                sum += b.corner(q, 0) + b.corner(q, 1) + b.corner(q, 2);
            g_sink = g_sink + sum;
        }
        total += got;
        if (got < batch) break;
    }
    tnfuzz::Check(total == in.room());
}

void Ascii(std::FILE* f, std::size_t size, AsciiReader::Tokens tokens) {
    const long long estimate = AsciiReader::EstimateFacets(f);
    tnfuzz::Check(estimate >= 0 && static_cast<unsigned long long>(estimate) <= size);
    AsciiReader in(f, tokens);
    std::size_t facets = 0;
    for (;;) {
        tn::stl::Facet facet;
        const AsciiReader::Result r = in.next(facet);
        tnfuzz::Check(r.wrongKeyword >= AsciiReader::kNoPart && r.wrongKeyword <= AsciiReader::kClose);
        tnfuzz::Check(r.corners >= 0 && r.corners <= 3 && r.nonFiniteNormal < 8u && r.nonFiniteCorner < 512u);
        // Coordinates of the corners read, and of the one the read stopped in.
        tnfuzz::Check(r.nonFiniteCorner < (1u << (3 * std::min(r.corners + 1, 3))));
        if (r.step == AsciiReader::Step::End) {
            tnfuzz::Check(r.stoppedIn == AsciiReader::kNoPart && r.corners == 0);
            break;
        }
        if (r.step == AsciiReader::Step::Facet) {
            tnfuzz::Check(r.stoppedIn == AsciiReader::kNoPart && r.corners == 3);
            // Each facet takes nine words with their separators and twelve numbers (at least
            // "0-0-0" for three when fscanf reads them).
            tnfuzz::Check(++facets <= size / 38 + 1);
            continue;
        }
        tnfuzz::Check(r.stoppedIn >= AsciiReader::kNormal && r.stoppedIn <= AsciiReader::kClose);
        tnfuzz::Check(r.stoppedIn == AsciiReader::kCorner
                          ? r.corners < 3
                          : r.corners == (r.stoppedIn == AsciiReader::kClose ? 3 : 0));
        // A file that ends inside a facet has nothing after it; a fault may leave words behind.
        if (r.step == AsciiReader::Step::Short) {
            tnfuzz::Check(in.next(facet).step == AsciiReader::Step::End);
            break;
        }
        tnfuzz::Check(r.step == AsciiReader::Step::Bad && r.stoppedIn != AsciiReader::kLoop &&
                      r.stoppedIn != AsciiReader::kClose);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (f == nullptr) return 0;
    const bool binary = tn::stl::IsBinaryFile(f);
    tnfuzz::Check(binary == tn::stl::IsBinary(data, std::min<std::size_t>(size, 84 + 128), size));
    Binary(f, size);
    Ascii(f, size, AsciiReader::Tokens::WholeWords);
    Ascii(f, size, AsciiReader::Tokens::Scanf);
    std::fclose(f);
    return 0;
}
