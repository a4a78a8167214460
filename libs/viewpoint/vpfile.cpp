// Viewpoint files (.vpx): the user viewpoints and the cross sections as an element tree.
//
//   <tarnovalis>
//   	<version>1</version>
//   	<viewport>
//   		<name>Front</name> <id>0</id>
//   		<array type="float">\r\n1\r\n0 ... (16 values, each after CR LF)</array>
//   		<scale_factor type="float">1.5</scale_factor>
//   		<panoffset type="float">10 20</panoffset>
//   		<center type="float">0 0 0</center>   (written for every viewpoint)
//   		<metricmode type="int">0</metricmode>  (optional on reading: 0)
//   	</viewport>
//   	<section>
//   		<name/> <id/> (id not read) <offset_x|y|z type="float">%f</...>
//   		<flipoffset_x|y|z type="BOOL">%d</...> <direction type="float">%d</direction>
//   		<mat type="float">16 values</mat> <freesection type="BOOL"/> <flipclipfree type="BOOL"/>
//   	</section>
//   </tarnovalis>
// Every child is required exactly once (id of a section excepted); an element that misses
// one or repeats one is dropped. Numbers that do not parse read as 0; names are compared
// exactly. The type attributes are for the reader's information and ignored on reading.
#include "common/io/xmlelem.h"
#include "libs/viewpoint/vppool.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "platform/tnbase/subject.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>

namespace vp {

namespace {

// Reads up to `count` numbers separated by blanks or line ends, as scanf would: the first
// text that is not a number ends the reading; numbers not read stay as they are.
template <class T> void ReadNumbers(std::string_view text, T* out, int count) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        if (p < end && *p == '+') ++p;
        T value{};
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec == std::errc::result_out_of_range) { // a number, but none a float holds: stays 0
            p = next;
            continue;
        }
        if (ec != std::errc() || !std::isfinite(value)) return; // "nan" and "inf" are no numbers here
        out[i] = value;
        p = next;
    }
}

std::string MatrixText(const float* m) {
    std::string s;
    for (int i = 0; i < 16; ++i)
        s += tn::FormatC("\r\n%g", static_cast<double>(m[i]));
    return s;
}

void Add(CElem* parent, const char* name, std::string_view text, const char* type = nullptr) {
    auto* e = new CElem(name, text, parent);
    if (type) XmlSetTextAttr(e, "type", type);
    parent->AddChild(e);
}

std::string NameText(const char16_t (&name)[kViewpointNameUnits]) {
    return tn::Utf16ToUtf8(NameOf(name));
}

using Counts = std::map<std::string, int, std::less<>>;

bool EachOnce(const Counts& seen, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        auto it = seen.find(n);
        if (it == seen.end() || it->second != 1) return false;
    }
    return true;
}

bool ParseViewport(const CElem& e, VIEWPOINTITEM& item) {
    item = VIEWPOINTITEM{};
    Counts seen;
    for (const CElem* c : e.GetChildren()) {
        const std::string& n = c->GetName();
        const std::string& t = c->GetText();
        if (n == "name")
            SetName(item.name, tn::Utf8ToUtf16(t));
        else if (n == "id")
            ReadNumbers(t, &item.id, 1);
        else if (n == "array")
            ReadNumbers(t, item.array, 16);
        else if (n == "scale_factor")
            ReadNumbers(t, &item.scale_factor, 1);
        else if (n == "panoffset")
            ReadNumbers(t, item.panoffset, 2);
        else if (n == "center")
            ReadNumbers(t, item.center, 3);
        else if (n == "metricmode")
            ReadNumbers(t, &item.metricmode, 1);
        else
            continue;
        ++seen[n];
    }
    if (!seen.count("metricmode")) seen["metricmode"] = 1;
    if (!EachOnce(seen, {"name", "id", "array", "scale_factor", "panoffset", "center", "metricmode"}))
        return false;
    item.kind = kViewpointUser;
    item.hascenter = 1;
    return true;
}

bool ParseSection(const CElem& e, CROSSSECTION& s) {
    s = CROSSSECTION{};
    Counts seen;
    for (const CElem* c : e.GetChildren()) {
        const std::string& n = c->GetName();
        const std::string& t = c->GetText();
        if (n == "name")
            SetName(s.name, tn::Utf8ToUtf16(t));
        else if (n == "offset_x")
            ReadNumbers(t, &s.offset_x, 1);
        else if (n == "offset_y")
            ReadNumbers(t, &s.offset_y, 1);
        else if (n == "offset_z")
            ReadNumbers(t, &s.offset_z, 1);
        else if (n == "flipoffset_x")
            ReadNumbers(t, &s.flipoffset_x, 1);
        else if (n == "flipoffset_y")
            ReadNumbers(t, &s.flipoffset_y, 1);
        else if (n == "flipoffset_z")
            ReadNumbers(t, &s.flipoffset_z, 1);
        else if (n == "direction")
            ReadNumbers(t, &s.direction, 1);
        else if (n == "freesection")
            ReadNumbers(t, &s.freesection, 1);
        else if (n == "flipclipfree")
            ReadNumbers(t, &s.flipclipfree, 1);
        else if (n == "mat")
            ReadNumbers(t, s.mat, 16);
        else
            continue;
        ++seen[n];
    }
    return EachOnce(seen, {"name", "offset_x", "offset_y", "offset_z", "flipoffset_x", "flipoffset_y",
                           "flipoffset_z", "direction", "freesection", "flipclipfree", "mat"});
}

// Walks the root's children and hands every element named `kind` to `take`.
template <class Take> bool LoadElements(const std::filesystem::path& path, const char* kind, Take take) {
    CSafePtr<CElem> root(CElem::Load(path));
    if (!root) return false;
    for (const CElem* c : root->GetChildren())
        if (c->GetName() == kind) take(*c);
    return true;
}

CElem* MakeRoot() {
    auto* root = new CElem("tarnovalis", "", nullptr);
    Add(root, "version", "1");
    return root;
}

} // namespace

int CViewportPool::saveElement(CElem* parent, int firstId) const {
    int id = firstId;
    for (const VIEWPOINTITEM& v : items_) {
        if (v.kind != kViewpointUser) continue;
        auto* e = new CElem("viewport", "", parent);
        Add(e, "name", NameText(v.name));
        Add(e, "id", tn::FormatC("%d", id++));
        Add(e, "array", MatrixText(v.array), "float");
        Add(e, "scale_factor", tn::FormatC("%g", static_cast<double>(v.scale_factor)), "float");
        Add(e, "panoffset",
            tn::FormatC("%g %g", static_cast<double>(v.panoffset[0]), static_cast<double>(v.panoffset[1])),
            "float");
        Add(e, "center",
            tn::FormatC("%g %g %g", static_cast<double>(v.center[0]), static_cast<double>(v.center[1]),
                        static_cast<double>(v.center[2])),
            "float");
        Add(e, "metricmode", tn::FormatC("%d", v.metricmode), "int");
        parent->AddChild(e);
    }
    return id;
}

int CCrossSectionPool::saveElement(CElem* parent, int firstId) const {
    int id = firstId;
    for (const CROSSSECTION& s : items_) {
        auto* e = new CElem("section", "", parent);
        Add(e, "name", NameText(s.name));
        Add(e, "id", tn::FormatC("%d", id++));
        Add(e, "offset_x", tn::FormatC("%f", static_cast<double>(s.offset_x)), "float");
        Add(e, "offset_y", tn::FormatC("%f", static_cast<double>(s.offset_y)), "float");
        Add(e, "offset_z", tn::FormatC("%f", static_cast<double>(s.offset_z)), "float");
        Add(e, "flipoffset_x", tn::FormatC("%d", s.flipoffset_x), "BOOL");
        Add(e, "flipoffset_y", tn::FormatC("%d", s.flipoffset_y), "BOOL");
        Add(e, "flipoffset_z", tn::FormatC("%d", s.flipoffset_z), "BOOL");
        Add(e, "direction", tn::FormatC("%d", s.direction), "float");
        Add(e, "mat", MatrixText(s.mat), "float");
        Add(e, "freesection", tn::FormatC("%d", s.freesection), "BOOL");
        Add(e, "flipclipfree", tn::FormatC("%d", s.flipclipfree), "BOOL");
        parent->AddChild(e);
    }
    return id;
}

bool SaveViewpointFile(const std::filesystem::path& path, const CViewportPool& viewpoints,
                       const CCrossSectionPool* sections) {
    CSafePtr<CElem> root(MakeRoot());
    const int next = viewpoints.saveElement(root.get(), 0);
    if (sections) sections->saveElement(root.get(), next);
    return root->Save(path);
}

bool CViewportPool::saveFile(const std::filesystem::path& path) const {
    return SaveViewpointFile(path, *this, nullptr);
}

bool CViewportPool::loadFile(const std::filesystem::path& path) {
    tnbase::CSubjectLockNotify lock(this);
    return LoadElements(path, "viewport", [&](const CElem& e) {
        VIEWPOINTITEM item;
        // A name that is taken already (a standard view's, or repeated in the file) is
        // skipped: two records of one name could only be deleted together.
        // Each record read counts as an add: the lock's release tells the observers once.
        if (ParseViewport(e, item) && !findItem(NameOf(item.name))) {
            items_.push_back(item);
            notify();
        }
    });
}

bool CCrossSectionPool::loadFile(const std::filesystem::path& path) {
    tnbase::CSubjectLockNotify lock(this);
    return LoadElements(path, "section", [&](const CElem& e) {
        CROSSSECTION s;
        // Sections are appended to those present; one of a name present already is skipped,
        // so loading a file twice does not double them.
        if (ParseSection(e, s) && !findItem(NameOf(s.name))) {
            items_.push_back(s);
            notify();
        }
    });
}

} // namespace vp
