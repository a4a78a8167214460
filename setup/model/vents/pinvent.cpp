/*
 * Holds the pin vents as an ordered list that owns them, and takes that list to the screen, to a
 * comma-separated file, to XML and to the set-up record. Vents from either reader enter through
 * addPinVent, which gives them their names, so a name found in a file does not last. The CSV
 * import replaces the whole list, whereas readXml appends one vent per call. The position in the
 * list is the number shown on screen and written as the XML ID, so the order of the list matters.
 */
#include "setup/model/vents/pinvent.h"

#include "common/io/xmlelem.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/gl/glapi.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/vents/gravity.h"

#include <algorithm>

CPinVent::~CPinVent() = default;

std::unique_ptr<CPinVent> CreatePinVent() {
    return std::make_unique<CPinVent>();
}

CPinVentPool::CPinVentPool(const CPinVentPool& other) : CCondition(other) {
    for (const auto& v : other.vents_)
        vents_.push_back(std::make_unique<CPinVent>(*v));
}

CPinVentPool& CPinVentPool::operator=(const CPinVentPool& other) {
    if (this == &other) return *this;
    // The new list is built aside and moved in at the end, so an exception while copying leaves
    // the present vents in place. Pointers to the old vents are dead after the move.
    std::vector<std::unique_ptr<CPinVent>> copy;
    for (const auto& v : other.vents_)
        copy.push_back(std::make_unique<CPinVent>(*v));
    vents_ = std::move(copy);
    return *this;
}

CPinVentPool::~CPinVentPool() = default;

CPinVent* CPinVentPool::at(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    // The pool keeps ownership of the vent. Since each vent is its own heap object, the pointer
    // stays valid when others are added, and ends with removal, clear, import or assignment.
    return vents_[static_cast<size_t>(index)].get();
}

CPinVent* CPinVentPool::addPinVent(std::unique_ptr<CPinVent> vent) {
    if (!vent) return nullptr;
    // The name has to be made before push_back, while size() + 1 is still the number this vent
    // will get: the first becomes Pin-Vent01, and the hundredth Pin-Vent100, as %02d only sets a
    // minimum width.
    vent->name = tn::FormatC("Pin-Vent%02d", size() + 1);
    vents_.push_back(std::move(vent));
    return vents_.back().get();
}

bool CPinVentPool::removePinVent(CPinVent* vent) {
    const auto it =
        std::find_if(vents_.begin(), vents_.end(), [vent](const auto& v) { return v.get() == vent; });
    if (vent == nullptr || it == vents_.end()) return false;
    // Erasing the unique_ptr deletes the vent, so the caller's pointer must not be used after a
    // true result.
    vents_.erase(it);
    return true;
}

// ---- drawing ------------------------------------------------------------------------------

void CPinVentPool::draw(unsigned int fontListBase, GLUquadric* quadric) const {
    GLUquadric* own = nullptr;
    if (quadric == nullptr) quadric = own = gluNewQuadric();
    // These four groups cover what is changed below: the colour and raster position, the depth
    // test and lighting switches, the list base and the matrix mode. A state change outside them
    // would leak to the caller unless its bit is added here. The modelview matrix is not among
    // them and is kept by the push and pop around each sphere.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LIST_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    // gluNewQuadric can return null; the spheres are then left out, and the numbers are still
    // drawn.
    if (quadric != nullptr) {
        for (const auto& v : vents_) {
            if (v->enable == 0) continue;
            if (v->selected != 0)
                glColor3f(1.0f, 1.0f, 0.0f);
            else
                glColor3f(1.0f, 0.0f, 0.0f);
            glPushMatrix();
            glTranslatef(v->coordinate.x, v->coordinate.y, v->coordinate.z);
            // The sphere is a marker of fixed size 3; the vent's own radius plays no part.
            gluSphere(quadric, 3.0, 9, 9);
            glPopMatrix();
        }
    }
    if (fontListBase != 0) {
        // Numbers stay readable inside or behind the spheres.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        // Character codes are added to this base, and the font's first list stands for code 32.
        // The digit "1" has code 49 and so calls list fontListBase + 17.
        glListBase(fontListBase - 32);
        for (size_t i = 0; i < vents_.size(); ++i) {
            const CPinVent& v = *vents_[i];
            if (v.enable == 0) continue;
            // The colour must be set before glRasterPos3f, because GL stores the current colour
            // with the raster position and bitmaps are drawn in that stored colour.
            if (v.selected != 0)
                glColor3f(1.0f, 1.0f, 1.0f);
            else
                glColor3f(0.0f, 0.0f, 0.0f);
            glRasterPos3f(v.coordinate.x, v.coordinate.y, v.coordinate.z);
            // Moves the raster position 3.6 pixels right without drawing.
            glBitmap(0, 0, 0.0f, 0.0f, 3.6f, 0.0f, nullptr);
            // Disabled vents are skipped but still counted: with the first of three disabled, the
            // labels drawn are 2 and 3.
            const std::string digits = tn::FormatC("%d", static_cast<int>(i) + 1);
            // Each digit is widened to 16 bits to match the GL_UNSIGNED_SHORT passed to
            // glCallLists.
            std::u16string codes(digits.begin(), digits.end());
            glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_SHORT, codes.data());
        }
    }
    glPopAttrib();
    if (own != nullptr) gluDeleteQuadric(own);
}

// ---- comma-separated file -----------------------------------------------------------------

bool CPinVentPool::exportCsv(const std::filesystem::path& path, std::string* error) const {
    std::string body;
    for (const auto& v : vents_) {
        // A comma or line break inside a name would shift the fields of the line on import;
        // the name does not survive an import anyway (vents are renamed by position).
        std::string name = v->name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == ',' || c == '\n' || c == '\r'; }, ' ');
        // %f keeps six decimals, so finer parts of a coordinate are rounded away in the file.
        body += tn::FormatC("%s,%f,%f,%f,%f\n", name.c_str(), double(v->coordinate.x),
                            double(v->coordinate.y), double(v->coordinate.z), double(v->area));
    }
    std::string why;
    if (!tn::WriteFileAtomic(path, body.data(), body.size(), &why)) {
        if (error != nullptr) *error = "Cannot write the pin-vent file " + path.string() + ": " + why;
        return false;
    }
    return true;
}

bool CPinVentPool::importCsv(const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!tn::ReadFileBytes(path, bytes, &why)) {
        if (error != nullptr) *error = "Cannot read the pin-vent file " + path.string() + ": " + why;
        return false;
    }
    return importCsvText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                         path.string());
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Lines are split at '\n' alone, so the '\r' of a Windows line end arrives here and would
    // otherwise stick to the last field.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The result has at least one field, even for an empty line, which is why the caller may use
// front() unchecked. Empty fields are kept so positions hold: "a,,3" gives "a", "" and "3". The
// views point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitCommas(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(Trim(
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

} // namespace

bool CPinVentPool::importCsvText(std::string_view text, std::string* error, std::string_view source) {
    auto fail = [&](int lineNo, const std::string& what) {
        if (error != nullptr)
            *error = tn::FormatC("Pin-vent file %.*s, line %d: %s", static_cast<int>(source.size()),
                                 source.data(), lineNo, what.c_str());
        return false;
    };
    // A spreadsheet may put a byte-order mark in front of the first name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // The whole file is checked before the pool changes, so a damaged file loses nothing.
    std::vector<Float3> points;
    // Declared outside the loop so that values carry from line to line: after "A,1,2,3" the line
    // "B,,5" gives the point (1, 5, 3).
    float c[3] = {0.0f, 0.0f, 0.0f};
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // Without a final line break this lands one past the end of the text, which ends the loop.
        pos = end + 1;
        ++lineNo;
        const std::vector<std::string_view> fields = SplitCommas(line);
        // The test comes after the line has been counted, so line numbers in messages match the
        // file, and before the coordinates are read, so a skipped line does not alter the carried
        // values.
        if (fields.front().empty()) continue; // no name: not a vent line
        static const char* const kAxis[3] = {"x", "y", "z"};
        // A field missing from a line keeps its value from the line before (0 on the first),
        // so a list that gives only what changes reads as its author meant. A field that is
        // present but not a number is damage and is reported, never read as some value.
        for (int k = 0; k < 3; ++k) {
            if (fields.size() <= size_t(k) + 1 || fields[size_t(k) + 1].empty()) continue;
            if (!tn::ParseFloat(fields[size_t(k) + 1], c[k]))
                return fail(lineNo, std::string("the coordinate ") + kAxis[k] + " \"" +
                                        std::string(fields[size_t(k) + 1]) + "\" is not a number");
        }
        // The area follows from the radius; it is only checked, so a damaged line is noticed.
        float area = 0.0f;
        if (fields.size() > 4 && !fields[4].empty() && !tn::ParseFloat(fields[4], area))
            return fail(lineNo, "the area \"" + std::string(fields[4]) + "\" is not a number");
        points.emplace_back(c[0], c[1], c[2]);
    }

    // From here on nothing can be rejected. Text without any vent line also gets here and leaves
    // an empty pool with a true result. The new vents have the default radius and area, as only
    // points were kept.
    clear();
    for (const Float3& p : points) {
        auto vent = CreatePinVent();
        vent->coordinate = p;
        addPinVent(std::move(vent));
    }
    return true;
}

// ---- condition XML ------------------------------------------------------------------------

int CPinVentPool::writeXml(CElem* root) const {
    if (root == nullptr) return 0;
    int number = 0;
    for (const auto& v : vents_) {
        CElem* e = XmlAddElement(kElement, root);
        XmlSetIntAttr(e, "ID", ++number);
        XmlSetTextAttr(e, "NAME", v->name);
        XmlSetTextAttr(e, "COORDINATE",
                       tn::FormatC("%E %E %E", double(v->coordinate.x), double(v->coordinate.y),
                                   double(v->coordinate.z)));
        XmlSetFloatAttr(e, "RADIUS", v->radius);
        XmlSetFloatAttr(e, "AREA", v->area);
    }
    return number;
}

int CPinVentPool::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    auto vent = CreatePinVent();
    std::string text;
    if (VariantGetText(elem->GetAttribute("NAME"), text)) vent->name = text;
    if (VariantGetText(elem->GetAttribute("COORDINATE"), text)) {
        Float3 p;
        // Text that does not parse as exactly three numbers leaves the default (0, 0, 0), and the
        // vent is still added.
        if (ParseVector3(text, p)) vent->coordinate = p;
    }
    float r = vent->radius;
    ReadFloatAttr(elem, "RADIUS", r);
    // setRadius keeps area and radius in step; assigning the radius alone would leave the default
    // area. A radius of 2 gives an area of about 12.566.
    vent->setRadius(r);
    addPinVent(std::move(vent));
    return 1;
}

// ---- set-up record ------------------------------------------------------------------------

namespace {

// The text form always carries the count (0 while disabled), as its reader always takes one;
// the binary form carries it only when enabled.
template <class Sink> void WritePinVents(const CPinVentPool& pool, int32_t backPressureEnable, Sink s,
                                         bool countAlways) {
    s.i(backPressureEnable, "%d\n");
    // Any value other than 1 counts as disabled, though it is written as it is. With 0, the text
    // form holds two lines of 0 and the binary form a single 0; the vents themselves are left out
    // of both.
    if (backPressureEnable != 1) {
        if (countAlways) s.i(0, "%d\n");
        return;
    }
    s.i(pool.size(), "%d\n");
    for (const auto& v : pool.vents()) {
        // The order and number of these nine values form the record layout, constants included.
        // Text and binary share this code, so a change here alters both.
        s.i(1, "%d ");
        s.x(v->coordinate.x, "%e ");
        s.x(v->coordinate.y, "%e ");
        s.x(v->coordinate.z, "%e ");
        s.x(v->area, "%e ");
        s.x(v->radius, "%e ");
        s.x(0.0f, "%e ");
        s.x(0.0f, "%e ");
        s.i(0, "%d\n");
    }
}

} // namespace

void CPinVentPool::writeText(CSetupFile& f, int32_t backPressureEnable) const {
    f.text("%s\n", kSection);
    WritePinVents(*this, backPressureEnable, SetupTextSink{f}, true);
}

void CPinVentPool::writeBinary(CSetupFile& f, int32_t backPressureEnable) const {
    WritePinVents(*this, backPressureEnable, SetupBinarySink{f}, false);
}
