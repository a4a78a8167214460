/*
 * Loads a PowerPoint package from a zip archive into memory, edits its slides as XML trees and
 * writes the result as a new archive. openBytes takes in the parts as raw bytes; Impl::doc parses
 * a part on first use, and from then on the tree stands for the part, also when saving. Parts
 * refer to one another through relationship parts, so adding a slide or picture also means adding
 * a relationship and a content type. Slides, layouts, shapes, rows and columns count from 1, and
 * 0, false or an empty node reports failure. The slide list in Impl mirrors the one in the XML, so
 * both must change together.
 */
#include "platform/pptx/pptx.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/base/fileio.h"

namespace tn::pptx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Prefix for the short type names passed to targetOfType and addRel: "slide" becomes the full type
// ending in "/relationships/slide".
constexpr const char* kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Prefix of the presentation content types; addSlide and save append the rest, such as
// "slide+xml".
constexpr const char* kCtPml = "application/vnd.openxmlformats-officedocument.presentationml.";
constexpr const char* kTableUri = "http://schemas.openxmlformats.org/drawingml/2006/table";

// Limits against archives that claim absurd sizes.
constexpr zip_uint64_t kMaxPart = 512ull << 20;
// Bounds the unpacked sizes of the entries taken together at 2 GiB, where kMaxPart bounds a single
// entry at 512 MiB. Both are tested before memory is allocated for an entry.
constexpr zip_uint64_t kMaxTotal = 2ull << 30;
// Deflate expands at most about 1032 times; no part inflates beyond this many times its size.
constexpr zip_uint64_t kMaxDeflateRatio = 1100;

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The folder of a part ("ppt/slides/slide1.xml" -> "ppt/slides").
std::string Folder(const std::string& part) {
    auto p = part.rfind('/');
    return p == std::string::npos ? std::string() : part.substr(0, p);
}

// Name of the relationships part belonging to a part: "ppt/slides/slide1.xml" gives
// "ppt/slides/_rels/slide1.xml.rels". An empty name means the package itself and gives
// "_rels/.rels", where openBytes looks for the presentation.
std::string RelsName(const std::string& part) {
    auto p = part.rfind('/');
    if (p == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, p) + "/_rels/" + part.substr(p + 1) + ".rels";
}

// A relationship target resolved against its source part's folder.
std::string Resolve(const std::string& source, const std::string& target) {
    // A leading slash counts from the package root, and part names are kept without it. Other
    // targets are relative: "../media/image1.png" seen from "ppt/slides/slide1.xml" becomes
    // "ppt/media/image1.png".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    fs::path p = fs::path(Folder(source)) / target;
    return p.lexically_normal().generic_string();
}

// The reverse of Resolve, for the targets addRel writes: from "ppt/presentation.xml" to
// "ppt/slides/slide1.xml" gives "slides/slide1.xml". It works on the names alone and touches no
// file system.
std::string Relative(const std::string& source, const std::string& part) {
    return fs::path(part).lexically_relative(fs::path(Folder(source))).generic_string();
}

// Decides what counts as a shape and thereby fixes the shape numbers callers use. A shape tree
// also holds its own properties and an extension list, which are not shapes; comments and text
// nodes fail the element test.
bool IsShape(const pugi::xml_node& n) {
    if (n.type() != pugi::node_element) return false;
    std::string_view name = n.name();
    return name != "p:nvGrpSpPr" && name != "p:grpSpPr" && name != "p:extLst";
}

// The wrapper's name depends on the kind of shape (p:nvSpPr, p:nvPicPr, p:nvGraphicFramePr), so it
// is found by prefix. Without one an empty node is returned, on which pugixml allows further
// lookups.
pugi::xml_node NvPr(const pugi::xml_node& shape) {
    for (pugi::xml_node c : shape.children())
        if (std::string_view(c.name()).substr(0, 4) == "p:nv") return c.child("p:nvPr");
    return {};
}

pugi::xml_node CNvPr(const pugi::xml_node& shape) {
    for (pugi::xml_node c : shape.children())
        if (std::string_view(c.name()).substr(0, 4) == "p:nv") return c.child("p:cNvPr");
    return {};
}

// Graphic frames carry the transform directly, groups keep it in p:grpSpPr, and the remaining
// kinds, such as p:sp and p:pic, in p:spPr. An empty node means that the shape has no transform of
// its own.
pugi::xml_node Xfrm(const pugi::xml_node& shape) {
    std::string_view name = shape.name();
    if (name == "p:graphicFrame") return shape.child("p:xfrm");
    if (name == "p:grpSp") return shape.child("p:grpSpPr").child("a:xfrm");
    return shape.child("p:spPr").child("a:xfrm");
}

// Placeholder types as the master holds them: every content kind inherits from "body".
std::string MasterType(std::string type) {
    // A slide's "ctrTitle" thus meets the master's "title", while "subTitle", "obj" and "pic" all
    // become "body".
    if (type == "ctrTitle" || type == "title") return "title";
    if (type == "dt" || type == "ftr" || type == "sldNum" || type == "hdr") return type;
    return "body";
}

// Position and size must both be present to count as a box; a placeholder without them inherits
// its geometry. On false the caller's box is left untouched.
bool ReadBox(const pugi::xml_node& xfrm, Box* box) {
    pugi::xml_node off = xfrm.child("a:off"), ext = xfrm.child("a:ext");
    if (!off || !ext) return false;
    box->left = EmuToPoints(off.attribute("x").as_llong());
    box->top = EmuToPoints(off.attribute("y").as_llong());
    box->width = EmuToPoints(ext.attribute("cx").as_llong());
    box->height = EmuToPoints(ext.attribute("cy").as_llong());
    return true;
}

// Existing elements are reused, so rotation and flip attributes on the transform survive. Missing
// ones are added with a:off ahead of a:ext, the order the schema demands. Negative sizes are
// written as 0, but positions may be negative.
void WriteBox(pugi::xml_node xfrm, const Box& box) {
    pugi::xml_node off = xfrm.child("a:off");
    if (!off) off = xfrm.prepend_child("a:off");
    pugi::xml_node ext = xfrm.child("a:ext");
    if (!ext) ext = xfrm.insert_child_after("a:ext", off);
    auto set = [](pugi::xml_node n, const char* a, double v) {
        pugi::xml_attribute at = n.attribute(a);
        if (!at) at = n.append_attribute(a);
        at.set_value(static_cast<long long>(PointsToEmu(v)));
    };
    set(off, "x", box.left);
    set(off, "y", box.top);
    set(ext, "cx", std::max(0.0, box.width));
    set(ext, "cy", std::max(0.0, box.height));
}

// Text for an XML 1.0 document: invalid UTF-8 becomes U+FFFD, control characters other than
// TAB are dropped (XML cannot hold them).
std::string CleanText(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    // An accepted character advances i by its full length, a refused one by a single byte, so
    // decoding resumes right behind the bad byte: 0xC3 followed by "(" gives U+FFFD and then "(".
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t') out += static_cast<char>(c);
            ++i;
            continue;
        }
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        bool ok = len > 0 && i + len <= in.size();
        uint32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; ok && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(in[i + k]);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        // The bit pattern alone is not enough. This refuses overlong forms, surrogates, U+FFFE,
        // U+FFFF and values above U+10FFFF. For example E0 80 AF decodes to 0x2F, which is below
        // 0x800 and so has a shorter form.
        if (ok)
            ok = !(len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000) || cp >= 0xFFFE)) &&
                 !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        if (ok) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

} // namespace

// Rounds to the nearest unit, halves away from zero. A plain cast would cut towards zero and could
// lose a unit when a value goes to points and back.
int64_t PointsToEmu(double points) {
    return static_cast<int64_t>(std::llround(points * static_cast<double>(kEmuPerPoint)));
}

// The cast comes before the division, so fractions of a point are kept.
double EmuToPoints(int64_t emu) {
    return static_cast<double>(emu) / kEmuPerPoint;
}

Box FitBox(const Box& box, double pictureWidth, double pictureHeight) {
    // The comparisons are negated so that NaN is turned away along with zero and negative sizes.
    // The box then comes back unchanged, and the divisions below do not meet a zero.
    if (!(pictureWidth > 0) || !(pictureHeight > 0) || !(box.width > 0)) return box;
    const double r = pictureHeight / pictureWidth;
    Box out = box;
    // A box taller in proportion than the picture keeps its width, otherwise it keeps its height,
    // and the rest is split evenly. An 800 x 400 picture (r = 0.5) in a 400 x 300 box becomes 400
    // x 200, moved down by 50; in a 400 x 100 box it becomes 200 x 100, moved right by 100.
    if (box.height / box.width > r) {
        out.height = r * box.width;
        out.top = box.top + (box.height - out.height) * 0.5;
    } else {
        out.width = box.height / r;
        out.left = box.left + (box.width - out.width) * 0.5;
    }
    return out;
}

// The package in memory. A part listed in order has its content in raw, in docs or in both; where
// both exist, the tree in docs is the valid one and the bytes are what it was parsed from. An
// empty pres means that nothing is open.
struct Presentation::Impl {
    std::vector<std::string> order;         // part names in archive order
    std::map<std::string, std::string> raw; // part name -> bytes
    std::map<std::string, std::unique_ptr<pugi::xml_document>> docs;
    std::string pres;                 // the presentation part
    std::string master;               // its first slide master
    std::vector<std::string> layouts; // the master's custom layouts, in order
    std::vector<std::string> slides;  // slide parts, in presentation order

    bool read(zip_t* z, std::string* error);
    bool has(const std::string& part) const { return raw.count(part) || docs.count(part); }

    // Parses a part on first use and keeps the tree, so const methods of Presentation can add to
    // docs as well. Returns null for an unknown part or one that is not well-formed. The pointer,
    // and nodes taken from the tree, stay valid until the part is replaced or removed.
    pugi::xml_document* doc(const std::string& part) {
        auto it = docs.find(part);
        if (it != docs.end()) return it->second.get();
        auto r = raw.find(part);
        if (r == raw.end()) return nullptr;
        auto d = std::make_unique<pugi::xml_document>();
        // The flags keep the XML declaration, and keep whitespace that is an element's sole
        // content. Without the latter a text run holding a single space would lose it on saving.
        if (!d->load_buffer(r->second.data(), r->second.size(),
                            pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single))
            return nullptr;
        return docs.emplace(part, std::move(d)).first->second.get();
    }

    // has must be asked before the part is stored, or a new part would never enter order and would
    // not be saved. Old bytes are dropped so that the tree is the part's one content.
    void addPart(const std::string& part, std::unique_ptr<pugi::xml_document> d) {
        if (!has(part)) order.push_back(part);
        raw.erase(part);
        docs[part] = std::move(d);
    }
    // The counterpart for bytes: an earlier tree is dropped, since doc and save would prefer it to
    // the new bytes.
    void addRaw(const std::string& part, std::string bytes) {
        if (!has(part)) order.push_back(part);
        docs.erase(part);
        raw[part] = std::move(bytes);
    }
    // The name must leave order too; save would otherwise still write an entry for it, with empty
    // content.
    void removePart(const std::string& part) {
        raw.erase(part);
        docs.erase(part);
        order.erase(std::remove(order.begin(), order.end(), part), order.end());
    }

    // The relationships part of `part`, created on demand.
    pugi::xml_node rels(const std::string& part, bool create) {
        // With create false, a part without relationships gives an empty node, and lookups on that
        // simply find nothing.
        std::string name = RelsName(part);
        if (pugi::xml_document* d = doc(name)) return d->child("Relationships");
        if (!create) return {};
        auto d = std::make_unique<pugi::xml_document>();
        pugi::xml_node root = d->append_child("Relationships");
        root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
        addPart(name, std::move(d));
        return docs[name]->child("Relationships");
    }

    // Follows one relationship id to a part name. An unknown id and an external target both give
    // an empty string, since neither leads to a part of this package.
    std::string target(const std::string& part, const char* id) {
        pugi::xml_node r = rels(part, false).find_child_by_attribute("Relationship", "Id", id);
        if (!r || std::string_view(r.attribute("TargetMode").value()) == "External") return {};
        return Resolve(part, r.attribute("Target").value());
    }

    // Takes the first relationship of the type in document order, which suits types a part has at
    // most one of, such as a slide's layout.
    std::string targetOfType(const std::string& part, const char* type) {
        std::string full = std::string(kRelType) + type;
        for (pugi::xml_node r : rels(part, false).children("Relationship"))
            if (full == r.attribute("Type").value()) return Resolve(part, r.attribute("Target").value());
        return {};
    }

    std::string addRel(const std::string& part, const char* type, const std::string& targetPart) {
        pugi::xml_node root = rels(part, true);
        // Picks the lowest free number: with rId1 and rId3 taken the new id is rId2. Ids need to
        // be unique just within one relationships part.
        int n = 1;
        std::string id;
        do
            id = "rId" + std::to_string(n++);
        while (root.find_child_by_attribute("Relationship", "Id", id.c_str()));
        pugi::xml_node r = root.append_child("Relationship");
        r.append_attribute("Id") = id.c_str();
        // Types outside the standard prefix, such as the media type addMedia uses, are passed as
        // full URIs and written unchanged.
        const bool full = std::string_view(type).substr(0, 5) == "http:";
        r.append_attribute("Type") = (full ? std::string(type) : std::string(kRelType) + type).c_str();
        r.append_attribute("Target") = Relative(part, targetPart).c_str();
        return id;
    }

    // Dereferences the content types part without a test. openBytes refuses archives that lack it,
    // so this must not be called before a presentation has been opened.
    pugi::xml_node types() { return doc("[Content_Types].xml")->child("Types"); }

    // Sets the content type of one part by name, replacing an earlier entry rather than adding a
    // second. Part names carry a leading slash here, unlike the keys of raw and docs.
    void setOverride(const std::string& part, const std::string& type) {
        std::string name = "/" + part;
        pugi::xml_node o = types().find_child_by_attribute("Override", "PartName", name.c_str());
        if (!o) {
            o = types().append_child("Override");
            o.append_attribute("PartName") = name.c_str();
            o.append_attribute("ContentType");
        }
        o.attribute("ContentType").set_value(type.c_str());
    }
    void removeOverride(const std::string& part) {
        std::string name = "/" + part;
        if (pugi::xml_node o = types().find_child_by_attribute("Override", "PartName", name.c_str()))
            types().remove_child(o);
    }
    // Declares a type for a file extension unless the extension is already declared, in upper or
    // lower case; an existing type is kept. New entries go to the front, ahead of the overrides.
    void ensureDefault(const char* ext, const char* type) {
        for (pugi::xml_node d : types().children("Default"))
            if (strcasecmp(d.attribute("Extension").value(), ext) == 0) return;
        pugi::xml_node d = types().prepend_child("Default");
        d.append_attribute("Extension") = ext;
        d.append_attribute("ContentType") = type;
    }

    // The first free number wins: with slide1.xml and slide3.xml present the result is slide2.xml.
    // The relationships name must be free as well, or the new part would take over relationships
    // left by another.
    std::string freeName(const std::string& stem, const std::string& ext) {
        for (int n = 1;; ++n) {
            std::string name = stem + std::to_string(n) + ext;
            if (!has(name) && !has(RelsName(name))) return name;
        }
    }

    pugi::xml_node spTree(const std::string& part) {
        pugi::xml_document* d = doc(part);
        if (!d) return {};
        return d->document_element().child("p:cSld").child("p:spTree");
    }

    // Finds a shape by its number, counting in document order, which is also the drawing order
    // from back to front. Numbers below 1 or past the end give an empty node.
    pugi::xml_node shape(const std::string& part, int index) {
        if (index < 1) return {};
        int n = 0;
        for (pugi::xml_node c : spTree(part).children())
            if (IsShape(c) && ++n == index) return c;
        return {};
    }
    int countShapes(const std::string& part) {
        int n = 0;
        for (pugi::xml_node c : spTree(part).children())
            n += IsShape(c);
        return n;
    }

    // The pointer leads into slides, so it holds until a slide is added or deleted.
    const std::string* slidePart(int slide) const {
        if (slide < 1 || slide > static_cast<int>(slides.size())) return nullptr;
        return &slides[slide - 1];
    }

    pugi::xml_node slideShape(int slide, int index) {
        const std::string* part = slidePart(slide);
        return part ? shape(*part, index) : pugi::xml_node();
    }

    // The geometry a placeholder inherits from the part above `part` (layout, then master).
    pugi::xml_node inheritedXfrm(const std::string& part, const pugi::xml_node& sh, int depth) {
        pugi::xml_node ph = NvPr(sh).child("p:ph");
        // Geometry is inherited by placeholders alone. The depth limit ends the recursion, because
        // a master's relationships lead back to its layouts and the search could otherwise go
        // round.
        if (!ph || depth > 2) return {};
        // A slide has a layout relationship and is matched there first; a layout has none and goes
        // on to its master.
        std::string above = targetOfType(part, "slideLayout");
        if (above.empty()) above = targetOfType(part, "slideMaster");
        if (above.empty()) return {};
        const bool toMaster = above.find("slideMasters/") != std::string::npos;
        // A placeholder without a type counts as "obj", the default of the format.
        std::string type = ph.attribute("type") ? ph.attribute("type").value() : "obj";
        const unsigned idx = ph.attribute("idx").as_uint(0);
        pugi::xml_node byIdx, byType;
        for (pugi::xml_node c : spTree(above).children()) {
            pugi::xml_node aph = NvPr(c).child("p:ph");
            if (!IsShape(c) || !aph) continue;
            std::string atype = aph.attribute("type") ? aph.attribute("type").value() : "obj";
            // In a layout the index identifies the placeholder, provided the kind fits as well. A
            // slide's untyped idx 1 thus matches the layout's "body" with idx 1, as both reduce to
            // "body". Indexes are not compared against a master, where the kind decides.
            if (!toMaster && !byIdx && aph.attribute("idx").as_uint(0) == idx &&
                MasterType(atype) == MasterType(type))
                byIdx = c;
            if (!byType && (toMaster ? MasterType(atype) == MasterType(type) : atype == type)) byType = c;
        }
        pugi::xml_node match = byIdx ? byIdx : byType;
        if (!match) return {};
        // A match may itself have no position, as a layout placeholder often leaves that to the
        // master; the search then goes on from the match.
        if (pugi::xml_node x = Xfrm(match); x.child("a:off")) return x;
        return inheritedXfrm(above, match, depth + 1);
    }

    // One more than the highest id in the slide's shape tree. The search reaches into groups, so
    // ids of nested shapes are not handed out again. An empty tree gives 2.
    unsigned nextShapeId(const std::string& part) {
        unsigned id = 1;
        for (const pugi::xpath_node& n : spTree(part).select_nodes(".//p:cNvPr"))
            id = std::max(id, n.node().attribute("id").as_uint(0));
        return id + 1;
    }

    pugi::xml_node cell(int slide, int shapeIndex, int row, int column) {
        pugi::xml_node tbl =
            slideShape(slide, shapeIndex).child("a:graphic").child("a:graphicData").child("a:tbl");
        // A shape that is not a table yields an empty tbl and ends here, as do numbers below 1.
        // Rows or columns past the end fall through to the empty node at the bottom. Cells covered
        // by a merge remain in the XML, so they count as columns.
        if (!tbl || row < 1 || column < 1) return {};
        int r = 0;
        for (pugi::xml_node tr : tbl.children("a:tr"))
            if (++r == row) {
                int c = 0;
                for (pugi::xml_node tc : tr.children("a:tc"))
                    if (++c == column) return tc;
            }
        return {};
    }
};

// A new object has an empty Impl: the counts are 0, edits fail and save reports that nothing is
// open.
Presentation::Presentation() : d_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can delete Impl only where its definition is known.
Presentation::~Presentation() = default;

bool Presentation::Impl::read(zip_t* z, std::string* error) {
    Impl& d = *this;
    zip_int64_t n = zip_get_num_entries(z, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Name and size are both needed below; libzip marks in st.valid which fields it could fill
        // in.
        if (zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            SetError(error, "damaged archive entry");
            return false;
        }
        std::string name = st.name;
        // Folder entries hold no data and are not parts.
        if (name.empty() || name.back() == '/') continue;
        // The single size is tested first, so total grows by at most 512 MiB before it is compared
        // and cannot overflow.
        if (st.size > kMaxPart || (total += st.size) > kMaxTotal) {
            SetError(error, "archive part too large: " + name);
            return false;
        }
        // Parts are held by name, so a second entry of the same name would silently replace the
        // first.
        if (d.has(name)) {
            SetError(error, "duplicate archive part: " + name);
            return false;
        }
        zip_file_t* f = zip_fopen_index(z, i, 0);
        if (!f) {
            SetError(error, "cannot read archive part: " + name);
            return false;
        }
        // A size its stored or deflated bytes cannot give would only come up short after
        // the whole size had been allocated: refused first, as the short read would be.
        if ((st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD) &&
            ((st.comp_method == ZIP_CM_STORE && st.size > st.comp_size) ||
             (st.comp_method == ZIP_CM_DEFLATE && st.size / kMaxDeflateRatio > st.comp_size))) {
            // For a deflated entry claiming 1100000 bytes the quotient is 1000, so a packed size
            // below 1000 bytes is refused here.
            zip_fclose(f);
            SetError(error, "damaged archive part: " + name);
            return false;
        }
        // The buffer gets the declared size and the read must fill it exactly; a shorter result or
        // an error value of -1 counts as damage.
        std::string bytes(static_cast<size_t>(st.size), '\0');
        zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
        zip_fclose(f);
        if (got != static_cast<zip_int64_t>(bytes.size())) {
            SetError(error, "damaged archive part: " + name);
            return false;
        }
        d.addRaw(name, std::move(bytes));
    }
    return true;
}

bool Presentation::open(const std::filesystem::path& file, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFileBytes(file, bytes, &why)) {
        SetError(error, "cannot read " + file.string() + ": " + why);
        return false;
    }
    return openBytes(bytes.data(), bytes.size(), error);
}

bool Presentation::openBytes(const void* data, size_t size, std::string* error) {
    // Everything is loaded into a fresh Impl that replaces the current one at the very end. A
    // failed open therefore leaves an already open presentation as it was.
    auto fresh = std::make_unique<Impl>();
    Impl& d = *fresh;
    zip_error_t ze;
    zip_error_init(&ze);
    // libzip reads straight from the caller's memory and does not take it over. The archive is
    // closed again before this method returns, so the data need not live longer than the call.
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &ze);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!z) {
        // The archive takes over the source when opening succeeds; after a failure it still
        // belongs to this code.
        if (src) zip_source_free(src);
        SetError(error, std::string("not a presentation archive: ") + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    bool ok = d.read(z, error);
    // Closes the archive without writing, whether or not reading succeeded. The parts have been
    // copied by then.
    zip_discard(z);
    if (!ok) return false;

    if (!d.doc("[Content_Types].xml") || !d.types()) {
        SetError(error, "the archive has no content types");
        return false;
    }
    // The presentation is found through the package relationships, not by a fixed name, so
    // archives that store it elsewhere open too.
    d.pres = d.targetOfType("", "officeDocument");
    pugi::xml_document* pres = d.pres.empty() ? nullptr : d.doc(d.pres);
    if (!pres || !pres->child("p:presentation")) {
        SetError(error, "the archive holds no presentation");
        return false;
    }
    pugi::xml_node root = pres->child("p:presentation");
    // Just the first master is used, and layout numbers refer to its layouts in their listed
    // order.
    pugi::xml_node mid = root.child("p:sldMasterIdLst").child("p:sldMasterId");
    d.master = d.target(d.pres, mid.attribute("r:id").value());
    pugi::xml_document* master = d.master.empty() ? nullptr : d.doc(d.master);
    if (!master || !master->child("p:sldMaster")) {
        SetError(error, "the presentation has no slide master");
        return false;
    }
    for (pugi::xml_node l :
         master->child("p:sldMaster").child("p:sldLayoutIdLst").children("p:sldLayoutId")) {
        std::string part = d.target(d.master, l.attribute("r:id").value());
        pugi::xml_document* ld = part.empty() ? nullptr : d.doc(part);
        if (!ld || !ld->child("p:sldLayout")) {
            SetError(error, "a slide layout is missing or damaged");
            return false;
        }
        d.layouts.push_back(part);
    }
    // The order of this list is the order of the slides; the numbers in the part names say nothing
    // about it. One slide that cannot be parsed fails the whole open.
    for (pugi::xml_node s : root.child("p:sldIdLst").children("p:sldId")) {
        std::string part = d.target(d.pres, s.attribute("r:id").value());
        pugi::xml_document* sd = part.empty() ? nullptr : d.doc(part);
        if (!sd || !sd->child("p:sld")) {
            SetError(error, "a slide is missing or damaged");
            return false;
        }
        d.slides.push_back(part);
    }
    d_ = std::move(fresh);
    return true;
}

// Without a cx attribute the width falls back to 9144000 EMU, which is 10 inches; slideHeight
// falls back to 7.5 inches. Without an open presentation the result is 0.
double Presentation::slideWidth() const {
    pugi::xml_document* p = d_->pres.empty() ? nullptr : d_->doc(d_->pres);
    return p ? EmuToPoints(p->child("p:presentation").child("p:sldSz").attribute("cx").as_llong(9144000)) : 0;
}

double Presentation::slideHeight() const {
    pugi::xml_document* p = d_->pres.empty() ? nullptr : d_->doc(d_->pres);
    return p ? EmuToPoints(p->child("p:presentation").child("p:sldSz").attribute("cy").as_llong(6858000)) : 0;
}

int Presentation::slideCount() const {
    return static_cast<int>(d_->slides.size());
}
int Presentation::layoutCount() const {
    return static_cast<int>(d_->layouts.size());
}

int Presentation::layoutShapeCount(int layout) const {
    if (layout < 1 || layout > layoutCount()) return 0;
    return d_->countShapes(d_->layouts[layout - 1]);
}

// Builds a slide whose text placeholders mirror those of the layout, then registers it in the
// package, in the presentation's slide list and in slides. Returns the index given, or 0 if
// nothing was done.
int Presentation::addSlide(int index, int layout) {
    Impl& d = *d_;
    // An index one past the last slide is allowed and appends; with 3 slides, 1 to 4 are valid.
    if (d.pres.empty() || layout < 1 || layout > layoutCount() || index < 1 || index > slideCount() + 1)
        return 0;
    const std::string& layoutPart = d.layouts[layout - 1];

    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_node decl = doc->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node sld = doc->append_child("p:sld");
    sld.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    sld.append_attribute("xmlns:r") = kRelNs;
    sld.append_attribute("xmlns:p") = "http://schemas.openxmlformats.org/presentationml/2006/main";
    pugi::xml_node tree = sld.append_child("p:cSld").append_child("p:spTree");
    pugi::xml_node nv = tree.append_child("p:nvGrpSpPr");
    pugi::xml_node c = nv.append_child("p:cNvPr");
    c.append_attribute("id") = 1;
    c.append_attribute("name") = "";
    nv.append_child("p:cNvGrpSpPr");
    nv.append_child("p:nvPr");
    tree.append_child("p:grpSpPr");
    // Id 1 belongs to the shape tree itself, so placeholders start at 2.
    unsigned id = 2;
    for (pugi::xml_node ls : d.spTree(layoutPart).children()) {
        pugi::xml_node ph = NvPr(ls).child("p:ph");
        // Takes over placeholders alone; other shapes of the layout are shown through it and must
        // not appear twice.
        if (!IsShape(ls) || std::string_view(ls.name()) != "p:sp" || !ph) continue;
        std::string_view type = ph.attribute("type").value();
        // Date, footer, slide number and header placeholders are not copied, so a new slide starts
        // without them.
        if (type == "dt" || type == "ftr" || type == "sldNum" || type == "hdr") continue;
        pugi::xml_node sp = tree.append_child("p:sp");
        pugi::xml_node nvs = sp.append_child("p:nvSpPr");
        pugi::xml_node cn = nvs.append_child("p:cNvPr");
        cn.append_attribute("id") = id++;
        cn.append_attribute("name") = CNvPr(ls).attribute("name").value();
        nvs.append_child("p:cNvSpPr").append_child("a:spLocks").append_attribute("noGrp") = 1;
        // The copied element keeps type and idx, by which the slide's placeholder is matched to
        // the layout's, here in inheritedXfrm as well as in other programs.
        nvs.append_child("p:nvPr").append_copy(ph);
        // Left empty so that position and size come from the layout until setShapeBox writes its
        // own.
        sp.append_child("p:spPr");
        pugi::xml_node tx = sp.append_child("p:txBody");
        tx.append_child("a:bodyPr");
        tx.append_child("a:lstStyle");
        // A text body needs at least one paragraph. AddParagraph fills this empty one first
        // instead of leaving a blank line above the text.
        tx.append_child("a:p");
    }
    sld.append_child("p:clrMapOvr").append_child("a:masterClrMapping");

    // The name is free, but its number need not match the slide's position. The part must be
    // stored before its relationships and content type are added to go with it.
    const std::string part = d.freeName("ppt/slides/slide", ".xml");
    d.addPart(part, std::move(doc));
    d.addRel(part, "slideLayout", layoutPart);
    d.setOverride(part, std::string(kCtPml) + "slide+xml");

    pugi::xml_node root = d.doc(d.pres)->child("p:presentation");
    pugi::xml_node list = root.child("p:sldIdLst");
    // The schema fixes the order of the presentation's children: the slide list follows the master
    // lists. The last of those present is taken as the anchor.
    if (!list) {
        pugi::xml_node after;
        for (const char* n : {"p:sldMasterIdLst", "p:notesMasterIdLst", "p:handoutMasterIdLst"})
            if (root.child(n)) after = root.child(n);
        list = after ? root.insert_child_after("p:sldIdLst", after) : root.prepend_child("p:sldIdLst");
    }
    // Slide ids start at 256 in this format, so an empty list gives 255 + 1. Otherwise the new id
    // is one above the highest in use, whatever the order of the slides.
    unsigned sid = 255;
    for (pugi::xml_node s : list.children("p:sldId"))
        sid = std::max(sid, s.attribute("id").as_uint(0));
    pugi::xml_node before;
    // With 3 slides and index 2, the new entry goes in front of the second. Index 4 finds no such
    // entry and is appended.
    int k = 0;
    for (pugi::xml_node s : list.children("p:sldId"))
        if (++k == index) before = s;
    pugi::xml_node s = before ? list.insert_child_before("p:sldId", before) : list.append_child("p:sldId");
    s.append_attribute("id") = sid + 1;
    s.append_attribute("r:id") = d.addRel(d.pres, "slide", part).c_str();
    // Keeps slides in step with the list in the XML, which slide numbers depend on.
    d.slides.insert(d.slides.begin() + (index - 1), part);
    return index;
}

// Removes the list entry, the relationship, the slide with its notes, and their content types.
// Later slides move down by one number. Pictures are not touched here; save leaves out those that
// no relationship points to any more.
bool Presentation::deleteSlide(int slide) {
    Impl& d = *d_;
    const std::string* partp = d.slidePart(slide);
    if (!partp) return false;
    const std::string part = *partp;
    pugi::xml_node root = d.doc(d.pres)->child("p:presentation");
    pugi::xml_node presRels = d.rels(d.pres, false);
    for (pugi::xml_node s : root.child("p:sldIdLst").children("p:sldId")) {
        std::string id = s.attribute("r:id").value();
        // The entry is found by the part it leads to rather than by its position. The loop has to
        // stop after the removal, as s no longer belongs to the list.
        if (d.target(d.pres, id.c_str()) != part) continue;
        root.child("p:sldIdLst").remove_child(s);
        presRels.remove_child(presRels.find_child_by_attribute("Relationship", "Id", id.c_str()));
        break;
    }
    // Looked up before the parts go, because the link to the notes is stored in the slide's
    // relationships.
    std::string notes = d.targetOfType(part, "notesSlide");
    for (const std::string& p : {part, notes}) {
        if (p.empty()) continue;
        d.removePart(p);
        d.removePart(RelsName(p));
        d.removeOverride(p);
    }
    d.slides.erase(d.slides.begin() + (slide - 1));
    return true;
}

int Presentation::shapeCount(int slide) const {
    const std::string* part = d_->slidePart(slide);
    return part ? d_->countShapes(*part) : 0;
}

// The shape's own box comes first, then the one inherited from layout or master. False means that
// neither exists, that the shape does not exist or that box is null.
bool Presentation::shapeBox(int slide, int shape, Box* box) const {
    pugi::xml_node sh = d_->slideShape(slide, shape);
    if (!sh || !box) return false;
    if (ReadBox(Xfrm(sh), box)) return true;
    return ReadBox(d_->inheritedXfrm(*d_->slidePart(slide), sh, 0), box);
}

// Gives the shape a box of its own, which from then on overrides an inherited one. For a group the
// child coordinate space stays as it is, so its members scale with the new size.
bool Presentation::setShapeBox(int slide, int shape, const Box& box) {
    pugi::xml_node sh = d_->slideShape(slide, shape);
    if (!sh) return false;
    std::string_view name = sh.name();
    pugi::xml_node xfrm = Xfrm(sh);
    if (!xfrm) {
        if (name == "p:graphicFrame") {
            // The transform of a graphic frame has to follow its non-visual properties directly.
            xfrm = sh.insert_child_after("p:xfrm", sh.child("p:nvGraphicFramePr"));
        } else {
            const char* pr = name == "p:grpSp" ? "p:grpSpPr" : "p:spPr";
            pugi::xml_node spPr = sh.child(pr);
            if (!spPr) return false;
            // The transform must be the first child of the properties, ahead of geometry, fill and
            // line.
            xfrm = spPr.prepend_child("a:xfrm");
        }
    }
    Box old;
    // The old size must be read before WriteBox overwrites it, as the table's scale factors come
    // from it.
    const bool hadBox = ReadBox(xfrm, &old);
    WriteBox(xfrm, box);
    // A table is drawn from its grid: scale columns and rows with the frame.
    pugi::xml_node tbl = sh.child("a:graphic").child("a:graphicData").child("a:tbl");
    // Without a usable old size there is no factor, and the grid stays. Going from 200 to 300
    // points wide gives sx = 1.5, so a column of 1270000 becomes 1905000. Columns and rows are
    // rounded one by one, so their sum may differ from the frame by a few units.
    if (tbl && hadBox && old.width > 0 && old.height > 0) {
        const double sx = box.width / old.width, sy = box.height / old.height;
        for (pugi::xml_node g : tbl.child("a:tblGrid").children("a:gridCol"))
            g.attribute("w").set_value(
                static_cast<long long>(std::llround(g.attribute("w").as_llong() * sx)));
        for (pugi::xml_node r : tbl.children("a:tr"))
            r.attribute("h").set_value(
                static_cast<long long>(std::llround(r.attribute("h").as_llong() * sy)));
    }
    return true;
}

// Shapes behind the deleted one in document order move down by one number, so a caller deleting
// several should go from the highest to the lowest.
bool Presentation::deleteShape(int slide, int shape) {
    pugi::xml_node sh = d_->slideShape(slide, shape);
    return sh && sh.parent().remove_child(sh);
}

// Copies a shape within its slide, in front of the others, and returns the copy's number.
// Relationship ids inside the copy stay valid, because both shapes live in the same part.
int Presentation::copyShape(int slide, int shape) {
    Box box;
    pugi::xml_node sh = d_->slideShape(slide, shape);
    if (!sh) return 0;
    // Tells whether the box comes from the layout or master. shapeBox then fills box, and the copy
    // gets it as a box of its own further down.
    const bool inherited = !Xfrm(sh).child("a:off") && shapeBox(slide, shape, &box);
    const std::string& part = *d_->slidePart(slide);
    const unsigned id = d_->nextShapeId(part);
    pugi::xml_node tree = d_->spTree(part);
    // The copy goes behind the last shape and not simply at the end of the tree, because an
    // extension list has to remain the last child.
    pugi::xml_node last;
    for (pugi::xml_node c : tree.children())
        if (IsShape(c)) last = c;
    pugi::xml_node copy = tree.insert_copy_after(sh, last);
    // The copy arrives with the id of its source, and ids must be unique within a slide.
    CNvPr(copy).attribute("id").set_value(id);
    // The copy is the last shape, so the shape count is also its number.
    const int index = d_->countShapes(part);
    if (inherited) setShapeBox(slide, index, box);
    return index;
}

namespace {

// Shared by shapes and table cells. Fails for an empty txBody, which is what a missing shape or
// cell yields, and for levels outside 1 to 9.
bool AddParagraph(pugi::xml_node txBody, std::string_view text, int level) {
    if (!txBody || level < 1 || level > 9) return false;
    pugi::xml_node p;
    int count = 0;
    for (pugi::xml_node q : txBody.children("a:p")) {
        ++count;
        p = q;
    }
    // New placeholders and cells hold one empty paragraph, which takes the first text. A paragraph
    // with a run, field or line break has content, and a new one is appended.
    const bool reuse = count == 1 && !p.child("a:r") && !p.child("a:fld") && !p.child("a:br");
    if (!reuse) p = txBody.append_child("a:p");
    pugi::xml_node pPr = p.child("a:pPr");
    // Paragraph properties must come first in the paragraph, hence the prepend.
    if (!pPr) pPr = p.prepend_child("a:pPr");
    pugi::xml_attribute lvl = pPr.attribute("lvl");
    if (!lvl) lvl = pPr.append_attribute("lvl");
    // The file counts levels from 0, the callers from 1: level 1 is written as 0 and level 9 as 8.
    lvl.set_value(level - 1);
    const std::string clean = CleanText(text);
    // Empty text, or text of nothing but control characters, leaves the paragraph without a run.
    if (clean.empty()) return true;
    // The end-of-paragraph properties must stay last, so the run goes in front of them.
    pugi::xml_node end = p.child("a:endParaRPr");
    pugi::xml_node r = end ? p.insert_child_before("a:r", end) : p.append_child("a:r");
    r.append_child("a:rPr").append_attribute("lang") = "en-US";
    r.append_child("a:t").text().set(clean.c_str());
    return true;
}

} // namespace

bool Presentation::addParagraph(int slide, int shape, std::string_view text, int level) {
    return AddParagraph(d_->slideShape(slide, shape).child("p:txBody"), text, level);
}

bool Presentation::addCellParagraph(int slide, int shape, int row, int column, std::string_view text,
                                    int level) {
    return AddParagraph(d_->cell(slide, shape, row, column).child("a:txBody"), text, level);
}

namespace {

// The picture format by its first bytes: file extension and content type, or null.
std::pair<const char*, const char*> PictureType(const std::vector<uint8_t>& b) {
    // The size is tested before the bytes are looked at, here and for the other formats. The file
    // name plays no part, so a PNG named .jpg is stored as png.
    if (b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return {"jpeg", "image/jpeg"};
    if (b.size() > 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return {"png", "image/png"};
    return {nullptr, nullptr};
}

// The movie format by its first bytes (AVI, MPEG program stream, MP4).
std::pair<const char*, const char*> MovieType(const std::vector<uint8_t>& b) {
    // The four bytes between "RIFF" and "AVI " hold a length and are skipped. Comparisons use
    // memcmp because the MPEG signature contains zero bytes.
    if (b.size() > 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "AVI ", 4) == 0)
        return {"avi", "video/x-msvideo"};
    if (b.size() > 4 && std::memcmp(b.data(), "\x00\x00\x01\xBA", 4) == 0) return {"mpg", "video/mpeg"};
    if (b.size() > 8 && std::memcmp(b.data() + 4, "ftyp", 4) == 0) return {"mp4", "video/mp4"};
    return {nullptr, nullptr};
}

} // namespace

// Like addMovie, reads the files and leaves the rest to addMedia. An unreadable file gives 0 and
// changes nothing.
int Presentation::addPicture(int slide, const std::filesystem::path& file, const Box& box) {
    std::vector<uint8_t> bytes;
    return ReadFileBytes(file, bytes, nullptr) ? addMedia(slide, bytes, nullptr, box) : 0;
}

int Presentation::addMovie(int slide, const std::filesystem::path& movie, const std::filesystem::path& poster,
                           const Box& box) {
    std::vector<uint8_t> movieBytes, posterBytes;
    if (movie.empty() || !ReadFileBytes(poster, posterBytes, nullptr) ||
        !ReadFileBytes(movie, movieBytes, nullptr))
        return 0;
    return addMedia(slide, posterBytes, &movieBytes, box);
}

int Presentation::addPictureBytes(int slide, const std::vector<uint8_t>& picture, const Box& box) {
    return addMedia(slide, picture, nullptr, box);
}

int Presentation::addMovieBytes(int slide, const std::vector<uint8_t>& movie,
                                const std::vector<uint8_t>& poster, const Box& box) {
    return addMedia(slide, poster, &movie, box);
}

// Adds a picture, or a movie shown by its poster picture, and returns the new shape's number.
// Slide, formats and shape tree are checked before the package is touched, so a result of 0 leaves
// the presentation as it was. Formats other than those PictureType and MovieType know are refused.
int Presentation::addMedia(int slide, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* movie,
                           const Box& box) {
    Impl& d = *d_;
    const std::string* partp = d.slidePart(slide);
    if (!partp) return 0;
    const auto [ext, type] = PictureType(bytes);
    if (!ext) return 0;
    const char* movieExt = nullptr;
    const char* movieType = nullptr;
    static const std::vector<uint8_t> none;
    const std::vector<uint8_t>& movieBytes = movie ? *movie : none;
    if (movie) {
        std::tie(movieExt, movieType) = MovieType(movieBytes);
        if (!movieExt) return 0;
    }
    const std::string part = *partp;
    pugi::xml_node tree = d.spTree(part);
    if (!tree) return 0;
    // Each call stores its own copy of the bytes under a new name, even when the same picture has
    // been added before.
    const std::string media = d.freeName("ppt/media/image", std::string(".") + ext);
    d.addRaw(media, std::string(bytes.begin(), bytes.end()));
    d.ensureDefault(ext, type);
    const std::string rid = d.addRel(part, "image", media);
    std::string videoRid, mediaRid;
    if (movieExt) {
        // Embedded, not linked: the two relationships Office writes for a movie, to one part.
        const std::string name = d.freeName("ppt/media/media", std::string(".") + movieExt);
        d.addRaw(name, std::string(movieBytes.begin(), movieBytes.end()));
        d.ensureDefault(movieExt, movieType);
        videoRid = d.addRel(part, "video", name);
        mediaRid = d.addRel(part, "http://schemas.microsoft.com/office/2007/relationships/media", name);
    }
    pugi::xml_node sld = d.doc(part)->document_element();
    // The attributes below use the r: prefix, which the slide must declare; slides from other
    // programs may not.
    if (!sld.attribute("xmlns:r")) sld.append_attribute("xmlns:r") = kRelNs;

    const unsigned id = d.nextShapeId(part);
    pugi::xml_node pic = tree.append_child("p:pic");
    pugi::xml_node nv = pic.append_child("p:nvPicPr");
    pugi::xml_node c = nv.append_child("p:cNvPr");
    c.append_attribute("id") = id;
    c.append_attribute("name") = ((movieExt ? "Movie " : "Picture ") + std::to_string(id)).c_str();
    if (movieExt) {
        pugi::xml_node click = c.append_child("a:hlinkClick");
        click.append_attribute("r:id") = "";
        click.append_attribute("action") = "ppaction://media";
    }
    nv.append_child("p:cNvPicPr").append_child("a:picLocks").append_attribute("noChangeAspect") = 1;
    pugi::xml_node nvPr = nv.append_child("p:nvPr");
    if (movieExt) {
        // The video reference goes through one relationship and the p14:media extension below
        // through the other; both lead to the same stored movie.
        nvPr.append_child("a:videoFile").append_attribute("r:link") = videoRid.c_str();
        pugi::xml_node ext14 = nvPr.append_child("p:extLst").append_child("p:ext");
        ext14.append_attribute("uri") = "{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}";
        pugi::xml_node m = ext14.append_child("p14:media");
        m.append_attribute("xmlns:p14") = "http://schemas.microsoft.com/office/powerpoint/2010/main";
        m.append_attribute("r:embed") = mediaRid.c_str();
    }
    pugi::xml_node fill = pic.append_child("p:blipFill");
    // The visible picture, which for a movie is the poster.
    fill.append_child("a:blip").append_attribute("r:embed") = rid.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node spPr = pic.append_child("p:spPr");
    WriteBox(spPr.append_child("a:xfrm"), box);
    pugi::xml_node geom = spPr.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
    // The shape was appended last, so the count is its number.
    return d.countShapes(part);
}

int Presentation::addTable(int slide, int rows, int columns, const Box& box) {
    Impl& d = *d_;
    const std::string* partp = d.slidePart(slide);
    // The upper bound keeps a wrong argument from building a huge tree, since every cell gets
    // several elements.
    if (!partp || rows < 1 || columns < 1 || rows > 1000 || columns > 1000) return 0;
    const std::string part = *partp;
    pugi::xml_node tree = d.spTree(part);
    if (!tree) return 0;
    const unsigned id = d.nextShapeId(part);
    pugi::xml_node gf = tree.append_child("p:graphicFrame");
    pugi::xml_node nv = gf.append_child("p:nvGraphicFramePr");
    pugi::xml_node c = nv.append_child("p:cNvPr");
    c.append_attribute("id") = id;
    c.append_attribute("name") = ("Table " + std::to_string(id)).c_str();
    nv.append_child("p:cNvGraphicFramePr").append_child("a:graphicFrameLocks").append_attribute("noGrp") = 1;
    nv.append_child("p:nvPr");
    WriteBox(gf.append_child("p:xfrm"), box);
    pugi::xml_node data = gf.append_child("a:graphic").append_child("a:graphicData");
    data.append_attribute("uri") = kTableUri;
    pugi::xml_node tbl = data.append_child("a:tbl");
    pugi::xml_node pr = tbl.append_child("a:tblPr");
    pr.append_attribute("firstRow") = 1;
    pr.append_attribute("bandRow") = 1;
    // Columns and rows share the box; the last takes the rounding rest so the grid sums exactly.
    const int64_t w = PointsToEmu(std::max(0.0, box.width)), h = PointsToEmu(std::max(0.0, box.height));
    pugi::xml_node grid = tbl.append_child("a:tblGrid");
    // With w = 100 and 3 columns the widths are 33, 33 and 100 - 33 * 2 = 34. Row heights are
    // split in the same way.
    for (int j = 0; j < columns; ++j)
        grid.append_child("a:gridCol").append_attribute("w") =
            static_cast<long long>(j + 1 < columns ? w / columns : w - (w / columns) * (columns - 1));
    for (int i = 0; i < rows; ++i) {
        pugi::xml_node tr = tbl.append_child("a:tr");
        tr.append_attribute("h") =
            static_cast<long long>(i + 1 < rows ? h / rows : h - (h / rows) * (rows - 1));
        for (int j = 0; j < columns; ++j) {
            pugi::xml_node tc = tr.append_child("a:tc");
            pugi::xml_node tx = tc.append_child("a:txBody");
            tx.append_child("a:bodyPr");
            tx.append_child("a:lstStyle");
            // The empty paragraph is the one addCellParagraph fills first.
            tx.append_child("a:p");
            // Thin lines on every side: a template's table style may draw none.
            pugi::xml_node pr = tc.append_child("a:tcPr");
            for (const char* side : {"a:lnL", "a:lnR", "a:lnT", "a:lnB"}) {
                pugi::xml_node ln = pr.append_child(side);
                // A line width of 12700 EMU is one point.
                ln.append_attribute("w") = 12700;
                ln.append_child("a:solidFill").append_child("a:schemeClr").append_attribute("val") = "tx1";
            }
        }
    }
    return d.countShapes(part);
}

// Merges a rectangle of cells given by any two opposite corners. Covered cells stay in the XML
// with merge marks, so row and column numbers do not shift.
bool Presentation::mergeCells(int slide, int shape, int row1, int column1, int row2, int column2) {
    if (row1 > row2) std::swap(row1, row2);
    if (column1 > column2) std::swap(column1, column2);
    // If both corners exist the rectangle lies within the table, as its rows have the same number
    // of cells.
    if (!d_->cell(slide, shape, row1, column1) || !d_->cell(slide, shape, row2, column2)) return false;
    // The whole rectangle is checked before a single cell is changed, so a refusal leaves no
    // half-made merge. Overlapping an earlier merge is refused, also when just one cell is named.
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c) {
            pugi::xml_node tc = d_->cell(slide, shape, r, c);
            if (tc.attribute("gridSpan") || tc.attribute("rowSpan") || tc.attribute("hMerge") ||
                tc.attribute("vMerge"))
                return false;
        }
    if (row1 == row2 && column1 == column2) return true;
    for (int r = row1; r <= row2; ++r)
        for (int c = column1; c <= column2; ++c) {
            pugi::xml_node tc = d_->cell(slide, shape, r, c);
            // Merging (1,1) to (2,3) gives cell (1,1) gridSpan 3 and rowSpan 2. Cells (1,2) and
            // (1,3) get hMerge, cell (2,1) vMerge, and cells (2,2) and (2,3) both. Spans of 1 are
            // the default and are not written.
            if (r == row1 && c == column1) {
                if (column2 > column1) tc.append_attribute("gridSpan") = column2 - column1 + 1;
                if (row2 > row1) tc.append_attribute("rowSpan") = row2 - row1 + 1;
                continue;
            }
            if (c > column1) tc.append_attribute("hMerge") = 1;
            if (r > row1) tc.append_attribute("vMerge") = 1;
        }
    return true;
}

namespace {

// Raw format adds no indentation, which could otherwise end up as text in the document. pugixml
// writes an XML declaration itself for trees that have none, such as the relationships made by
// rels.
std::string Serialize(const pugi::xml_document& d) {
    std::ostringstream out;
    d.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

} // namespace

bool Presentation::save(const std::filesystem::path& target, std::string* error) {
    Impl& d = *d_;
    if (d.pres.empty()) {
        SetError(error, "no presentation is open");
        return false;
    }
    std::string ext = target.extension().string();
    // The extension is compared in lower case, so ".POTX" also saves a template. The cast to
    // unsigned char in the lambda matters because tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    d.setOverride(d.pres,
                  std::string(kCtPml) + (ext == ".potx" ? "template.main+xml" : "presentation.main+xml"));

    // Pictures of deleted slides: keep only media some relationship still points to.
    std::vector<std::string> referenced;
    // doc may parse further parts during this loop, but that adds to docs and not to order, so the
    // iteration stays valid.
    for (const std::string& p : d.order) {
        if (p.size() < 5 || p.compare(p.size() - 5, 5, ".rels") != 0) continue;
        std::string source = p;
        const size_t at = source.rfind("_rels/");
        if (at == std::string::npos) continue;
        // Turns the relationships name back into its source: "ppt/slides/_rels/slide1.xml.rels"
        // loses "_rels/" and then ".rels", leaving "ppt/slides/slide1.xml". Targets can then be
        // resolved against that folder.
        source.erase(at, 6);
        source.erase(source.size() - 5);
        if (pugi::xml_document* rd = d.doc(p))
            for (pugi::xml_node r : rd->child("Relationships").children("Relationship"))
                referenced.push_back(Resolve(source, r.attribute("Target").value()));
    }
    // Parts outside ppt/media/ are kept in any case. The filter works on this list alone, so
    // unused media stay in memory and the open presentation is unchanged by it.
    std::vector<std::string> parts;
    for (const std::string& p : d.order)
        if (p.rfind("ppt/media/", 0) != 0 ||
            std::find(referenced.begin(), referenced.end(), p) != referenced.end())
            parts.push_back(p);
    // The content types first, as Office writes them.
    std::stable_partition(parts.begin(), parts.end(),
                          [](const std::string& p) { return p == "[Content_Types].xml"; });
    // These strings must live until zip_close: libzip gets pointers to them without copying and
    // reads them when the archive is closed. Parts that were never parsed are written byte for
    // byte as they came.
    std::vector<std::string> bytes;
    bytes.reserve(parts.size());
    for (const std::string& p : parts) {
        auto it = d.docs.find(p);
        bytes.push_back(it != d.docs.end() ? Serialize(*it->second) : d.raw[p]);
    }

    // The archive is built in memory and saved like every other file: a new presentation takes
    // its mode from the umask, a replaced one keeps its mode only when it is the user's own
    // regular file, and nothing is written through a link at its name or on its folders.
    auto fail = [&](const std::string& why) {
        SetError(error, "cannot write " + target.string() + ": " + why);
        return false;
    };
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* z = archive ? zip_open_from_source(archive, ZIP_TRUNCATE, &ze) : nullptr;
    if (!z) {
        if (archive) zip_source_free(archive);
        const std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return fail("cannot create the archive: " + why);
    }
    zip_error_fini(&ze);
    // Closing the archive gives up its hold on the source, and the extra reference keeps the
    // finished bytes reachable. In return, every way out from here on has to free the source
    // itself.
    zip_source_keep(archive); // read back after zip_close
    for (size_t i = 0; i < parts.size(); ++i) {
        zip_source_t* s = zip_source_buffer(z, bytes[i].data(), bytes[i].size(), 0);
        zip_int64_t idx = s ? zip_file_add(z, parts[i].c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // A source passes to the archive when the entry is added; if that fails it must be
            // freed here. The message is copied before zip_discard, which destroys the text along
            // with the archive.
            if (s) zip_source_free(s);
            std::string why = zip_strerror(z);
            zip_discard(z);
            zip_source_free(archive);
            return fail(why);
        }
        // Pictures and movies are compressed already, so they are stored as they are and the XML
        // is deflated.
        const bool packed = parts[i].rfind("ppt/media/", 0) == 0;
        zip_set_file_compression(z, idx, packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The packing happens in this call. After a failure the archive is still open and has to be
    // discarded.
    if (zip_close(z) != 0) {
        std::string why = zip_strerror(z);
        zip_discard(z);
        zip_source_free(archive);
        return fail(why);
    }
    std::string packed;
    zip_stat_t st;
    zip_stat_init(&st);
    bool read =
        zip_source_stat(archive, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(archive) == 0;
    if (read) {
        packed.resize(static_cast<size_t>(st.size));
        // The result must match the full size, so a partly read archive is never written to the
        // target.
        read = zip_source_read(archive, packed.data(), st.size) == static_cast<zip_int64_t>(st.size);
        zip_source_close(archive);
    }
    zip_source_free(archive);
    if (!read) return fail("cannot read the archive back");
    std::string why;
    // The target is touched here for the first time, so failures up to this point leave an
    // existing file as it was.
    if (!WriteFileAtomic(target, packed.data(), packed.size(), &why)) return fail(why);
    return true;
}

} // namespace tn::pptx
