/*
 * The code treats the ejector plate as rigid and the pins as springs under it, solves for the
 * plate's travel and tilt, and turns each pin's share of the force into a stress and a safety
 * factor. MarkPinCells then copies those factors onto grid cells, so DistributeForce has to run
 * first, and again after a change of pins or machine values, or the marks show old results. The
 * XML and CSV readers build their pins in a local list and append them only when the whole file
 * was accepted, so a failed read leaves the set as it was. ComputeContactArea stands apart and
 * needs only a grid and a value array.
 */
#include "view/analysis/ejectpins/ejectpins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <type_traits>

#include "common/io/xmlelem.h"
#include "platform/base/fileio.h"
#include "view/analysis/parameters/defectparams.h"

namespace fs = std::filesystem;

// An unknown code gives an empty string, not null, so the result can be printed directly.
const char* EjectDirectionText(int32_t code) {
    static const char* const texts[] = {"-X", "+X", "-Y", "+Y", "-Z", "+Z"};
    return code >= 0 && code < 6 ? texts[code] : "";
}

// Divides the cofactors by the determinant. They are all computed into a separate array first,
// because each one reads elements of m that the final loop overwrites.
bool Invert3x3(float* m) {
    const float c00 = m[4] * m[8] - m[5] * m[7];
    const float c01 = m[5] * m[6] - m[3] * m[8];
    const float c02 = m[3] * m[7] - m[4] * m[6];
    const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    // Only an exact zero is refused. A tiny determinant passes and can produce infinities, which
    // is why DistributeForce also tests its solution for finite values.
    if (det == 0.0f) return false;
    const float r = 1.0f / det;
    const float out[9] = {c00,
                          c01,
                          c02,
                          m[7] * m[2] - m[8] * m[1],
                          m[8] * m[0] - m[6] * m[2],
                          m[6] * m[1] - m[7] * m[0],
                          m[1] * m[5] - m[2] * m[4],
                          m[2] * m[3] - m[0] * m[5],
                          m[0] * m[4] - m[1] * m[3]};
    for (int i = 0; i < 9; ++i)
        m[i] = out[i] * r;
    return true;
}

namespace {

// In-plane axes (u, v) across the ejecting axis.
void PlaneAxes(int32_t code, int& u, int& v) {
    // Gives y, z for codes 0 and 1, x, z for 2 and 3, and x, y for the rest. There is no range
    // check here: both callers replace an unknown code with 2 beforehand.
    if (code <= 1) {
        u = 1, v = 2;
    } else if (code <= 3) {
        u = 0, v = 2;
    } else {
        u = 0, v = 1;
    }
}

// Joins several warnings with line breaks. A null pointer means the caller wants none.
void Note(std::string* warning, const std::string& text) {
    if (warning == nullptr) return;
    if (!warning->empty()) *warning += "\n";
    *warning += text;
}

} // namespace

// The return value is true on every path; unusual input is reported only through the warning text.
// A pin far from the load can be pulled: with equal pins at (0,0), (10,0) and (0,10) and the
// centre at (100,0), the forces are -9F, 10F and 0.
bool CEjectPinSet::DistributeForce(std::string* warning) {
    if (warning != nullptr) warning->clear();
    if (m_pins.empty()) return true;
    int32_t code = m_ejectDirection;
    // Only the local code is replaced; m_ejectDirection keeps its unknown value, so every call
    // warns again.
    if (code < 0 || code > 5) {
        Note(warning, "The ejecting direction " + std::to_string(code) + " is unknown; -Y is taken.");
        code = 2;
    }
    int ua, va;
    PlaneAxes(code, ua, va);
    const float E = m_youngsModulus;
    const float F = m_ejectForce;
    std::vector<float> k(m_pins.size(), 0.0f);
    float K = 0.0f, ku = 0.0f, kv = 0.0f;
    std::size_t carrying = 0;
    for (std::size_t i = 0; i < m_pins.size(); ++i) {
        const CEjectPin& p = *m_pins[i];
        // Written as a negated comparison so that NaN is skipped too. A zero length would give
        // infinite stiffness and spoil the sums for all the other pins.
        if (!(p.m_length > 0.0f) || !(p.m_radius > 0.0f)) {
            Note(warning, "Pin \"" + p.m_name + "\" has no length or diameter and carries no force.");
            continue;
        }
        const float area = static_cast<float>(3.141592653589793 * p.m_radius * p.m_radius);
        // Axial stiffness E*A/L: radius 4, length 100 and E 22000 give 50.27 * 22000 / 100, about
        // 11058 kg/mm. Skipped pins keep k = 0, and the later loops recognise them by that.
        k[i] = area * E / p.m_length;
        K += k[i];
        ku += k[i] * p.m_position[ua];
        kv += k[i] * p.m_position[va];
        ++carrying;
    }
    // With no carrying pin, K is zero and the divisions below would fail. The results are zeroed
    // so that values from an earlier call do not remain.
    if (carrying == 0) {
        for (auto& p : m_pins)
            p->m_force = 0.0f, p->m_safetyFactor = 0.0f;
        return true;
    }
    // The stiffness-weighted centre of the pins: stiffnesses 1 and 3 at positions 0 and 10 give
    // 7.5. Offsets are taken from here, so Su and Sv come out as zero apart from rounding.
    const float ub = ku / K, vb = kv / K;
    const float Uc = m_ejectCenter[ua], Vc = m_ejectCenter[va];
    float Su = 0, Sv = 0, Suu = 0, Svv = 0, Suv = 0;
    for (std::size_t i = 0; i < m_pins.size(); ++i) {
        if (k[i] == 0.0f) continue;
        const float du = m_pins[i]->m_position[ua] - ub, dv = m_pins[i]->m_position[va] - vb;
        Su += k[i] * du;
        Sv += k[i] * dv;
        Suu += k[i] * du * du;
        Svv += k[i] * dv * dv;
        Suv += k[i] * du * dv;
    }
    // Row 0 balances the total force; rows 1 and 2 balance the moments of the pin forces about the
    // stiffness centre with those of F acting at the ejecting centre. The unknowns are the plate's
    // travel at the stiffness centre and its two tilts.
    float M[9] = {K, Sv, -Su, Sv, Svv, -Suv, -Su, -Suv, Suu};
    const float rhs[3] = {F, (Vc - vb) * F, (ub - Uc) * F};
    // A system that is singular, or so near it that the inverse is not finite, cannot share
    // moments: the pins share the force equally.
    bool solved = Invert3x3(M);
    float X[3] = {0, 0, 0};
    if (solved) {
        for (int r = 0; r < 3; ++r)
            X[r] = M[3 * r] * rhs[0] + M[3 * r + 1] * rhs[1] + M[3 * r + 2] * rhs[2];
        solved = std::isfinite(X[0]) && std::isfinite(X[1]) && std::isfinite(X[2]);
    }
    if (!solved)
        Note(warning, "The pins lie on one line (or are fewer than three): the force is shared equally.");
    for (std::size_t i = 0; i < m_pins.size(); ++i) {
        CEjectPin& p = *m_pins[i];
        if (k[i] == 0.0f) {
            p.m_force = 0.0f;
            p.m_safetyFactor = 0.0f;
            continue;
        }
        const float du = p.m_position[ua] - ub, dv = p.m_position[va] - vb;
        // A pin's force is its stiffness times the plate's travel at that pin. When F acts at the
        // stiffness centre the tilts vanish and the share is F * k / K, so four equal pins under
        // 5000 carry 1250 each. The fallback ignores stiffness and divides by the carrying pins
        // only.
        p.m_force = solved ? k[i] * (X[0] + X[1] * dv - X[2] * du) : F / static_cast<float>(carrying);
        const float d = 2.0f * p.m_radius;
        const double A = d * 3.141592653589793 * d * 0.25;
        // The sign of the force is kept, so a pulled pin ends with a negative safety factor. A
        // force of exactly zero makes the ratios below infinite, a value the XML reader has to
        // accept.
        const float sigma = static_cast<float>(p.m_force / A);
        // Slenderness: the length over d/4, the radius of gyration of a solid round section. For d
        // = 4 and L = 400 it is 400, and with E 22000 the critical stress is 217131 / 240000,
        // about 0.90 kg/mm^2, so buckling governs over an allowable 49. For d = 20 and L = 30 it
        // is 6, the critical stress is about 4021, and yield governs.
        const float lambda = p.m_length / (0.25f * d);
        const float denom = 1.5f * lambda * lambda;
        const float sigmaCr = static_cast<float>(E * 9.869604401089358 / denom);
        const float yield = m_allowableStress / sigma;
        const float buckle = sigmaCr / sigma;
        p.m_safetyFactor = buckle < yield ? buckle : yield;
    }
    return true;
}

// Marks at most one cell per pin. Pins outside the grid, or with no cast cell in their column, are
// passed over without a message; when two pins hit the same cell, the later in the list wins.
bool CEjectPinSet::MarkPinCells(const AnalysisGrid& grid, GridArray out) const {
    if (out == nullptr) return false;
    // The whole array is cleared first, so marks from an earlier call or another direction do not
    // survive.
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j)
            for (int k = 0; k < grid.nz; ++k)
                out[i][j][k].f = 0.0f;
    // The same fallback as in DistributeForce, so marks and forces refer to the same axis. Codes
    // pair up by axis, with the odd one positive: 5 gives axis 2, positive.
    const int32_t code = m_ejectDirection >= 0 && m_ejectDirection <= 5 ? m_ejectDirection : 2;
    const int axis = code / 2;
    const bool positive = code % 2 == 1;
    int ua, va;
    PlaneAxes(code, ua, va);
    const int n = axis == 0 ? grid.nx : axis == 1 ? grid.ny : grid.nz;
    for (const auto& pin : m_pins) {
        const int cu = grid.FindCell(pin->m_position[ua], ua);
        const int cv = grid.FindCell(pin->m_position[va], va);
        if (cu < 0 || cv < 0) continue;
        int idx[3];
        idx[ua] = cu;
        idx[va] = cv;
        int found = -1;
        // The column is scanned to its end without stopping, so the last hit wins and gaps between
        // cast cells do not matter. With cast cells at 1 to 3 of 4, -Y ends on 3 and +Y, scanning
        // downwards, ends on 1.
        for (int s = 0; s < n; ++s) {
            // A negative direction keeps the cast cell of highest index, a positive the lowest.
            idx[axis] = positive ? n - 1 - s : s;
            if (grid.KindOf(grid.EntityAt(idx[0], idx[1], idx[2])) == 1) found = idx[axis];
        }
        if (found < 0) continue;
        idx[axis] = found;
        out[idx[0]][idx[1]][idx[2]].f = pin->m_safetyFactor;
    }
    return true;
}

namespace {

// Overwrites only the components that were parsed, and ReadXml relies on this: "5 6" read over 1 2
// 3 leaves 5 6 3. The result is true even when nothing parsed.
bool ParseVector3(const std::string& text, float (&out)[3]) {
    float v[3];
    const int got = std::sscanf(text.c_str(), "%f%f%f", &v[0], &v[1], &v[2]);
    for (int i = 0; i < std::max(got, 0); ++i)
        out[i] = v[i];
    return true;
}

// %g keeps six significant digits, so a saved coordinate of 1234.5678 reads back as 1234.57.
std::string Vector3Text(const float* v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%g %g %g", static_cast<double>(v[0]), static_cast<double>(v[1]),
                  static_cast<double>(v[2]));
    return buf;
}

// At most 259 characters (UTF-8 characters, not bytes).
std::string CutName(const std::string& name) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls where the
    // first surplus character starts, so no character is split.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
            if (chars == CEjectPinSet::kMaxNameChars) return name.substr(0, i);
            ++chars;
        }
    }
    return name;
}

// A run of delimiters counts as one, so no empty piece is ever returned: "A,,1" gives "A" and "1".
std::vector<std::string> Split(const std::string& text, const char* delimiters) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(delimiters, pos);
        if (start == std::string::npos) break;
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        pos = end;
    }
    return out;
}

// Takes the leading number and ignores the rest: "12mm" is 12 and "abc" is 0. It also accepts
// "inf" and "nan", hence the finite check in ImportCsv.
float NumberOf(const std::string& token) {
    return static_cast<float>(std::strtod(token.c_str(), nullptr));
}

// Returns false so that a caller can store the reason and leave in one statement.
bool Fail(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
}

} // namespace

// Adds the file's pins to those already in the set; it does not clear the list first.
bool CEjectPinSet::ReadXml(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return Fail(error, "no eject-pin file at " + path);
    std::string why;
    std::unique_ptr<CElem> root(CElem::Load(path, &why));
    if (!root) return Fail(error, why);
    if (root->GetName() != "TARNOVALIS") return Fail(error, "the root element is not TARNOVALIS");
    // These values live outside the element loop on purpose: an attribute missing from one element
    // keeps the value of the previous element of that kind, or the default here if there was none.
    // A bare EJECTION element therefore sets the force to 5000, whatever the set held before.
    float force = 5000.0f, center[3] = {0, 0, 0};
    int32_t direction = 2;
    int32_t id = 0;
    std::string name;
    float position[3] = {0, 0, 0}, diameter = 0, length = 0, pinForce = 0, safety = 1;
    // Stays false when the file has no EJECTION element, and the set then keeps its own force,
    // direction and centre.
    bool machine = false;
    float mForce = m_ejectForce, mCenter[3] = {m_ejectCenter[0], m_ejectCenter[1], m_ejectCenter[2]};
    int32_t mDirection = m_ejectDirection;
    std::vector<std::unique_ptr<CEjectPin>> pins;
    // A missing attribute counts as success and leaves the target untouched, which is what makes
    // values carry over. The type of the target selects integer or float conversion at compile
    // time.
    auto num = [&](const CElem& e, const char* attr, auto& out) {
        const CElemAttr* a = e.FindAttribute(attr);
        if (a == nullptr) return true;
        bool ok;
        if constexpr (std::is_same_v<std::decay_t<decltype(out)>, int32_t>) {
            ok = a->GetValue().toInt32(out);
        } else {
            ok = a->GetValue().toFloat(out);
            // An unloaded pin's safety factor is infinite and is saved as such: the file must
            // open again.
            std::string t;
            if (!ok && std::strcmp(attr, "SAFE_FACTOR") == 0 && a->GetValue().toText(t) &&
                (t == "inf" || t == "-inf" || t == "INF" || t == "-INF")) {
                out = t[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
                ok = true;
            }
        }
        if (!ok) why = std::string("the value of ") + attr + " is not a number";
        return ok;
    };
    auto text = [](const CElem& e, const char* attr, std::string& out) {
        if (const CElemAttr* a = e.FindAttribute(attr)) a->GetValue().toText(out);
    };
    for (const CElem* e : root->GetChildren()) {
        if (e->GetName() == "EJECTION") {
            if (!num(*e, "EJECTING_FORCE", force) || !num(*e, "EJECTING_DIRECTION", direction))
                return Fail(error, why);
            std::string c;
            if (e->FindAttribute("EJECTING_CENTER") != nullptr) {
                text(*e, "EJECTING_CENTER", c);
                ParseVector3(c, center);
            }
            machine = true;
            mForce = force;
            mDirection = direction;
            std::memcpy(mCenter, center, sizeof center);
        } else if (e->GetName() == "EJECT_PIN") {
            if (!num(*e, "ID", id) || !num(*e, "DIAMETER", diameter) || !num(*e, "LENGTH", length) ||
                !num(*e, "FORCE", pinForce) || !num(*e, "SAFE_FACTOR", safety))
                return Fail(error, why);
            text(*e, "NAME", name);
            std::string p;
            if (e->FindAttribute("POSITION") != nullptr) {
                text(*e, "POSITION", p);
                ParseVector3(p, position);
            }
            auto pin = std::make_unique<CEjectPin>();
            // The file counts pins from 1 and m_index from 0. A first pin without an ID gets -1,
            // since id starts at 0.
            pin->m_index = id - 1;
            pin->m_visible = 1;
            std::memcpy(pin->m_position, position, sizeof position);
            pin->m_radius = diameter * 0.5f;
            pin->m_length = length;
            pin->m_force = pinForce;
            pin->m_safetyFactor = safety;
            pin->m_name = CutName(name);
            pins.push_back(std::move(pin));
        }
    }
    // Nothing below can report a failure, so the set is changed only after every element has been
    // accepted.
    if (machine) {
        m_ejectForce = mForce;
        m_ejectDirection = mDirection;
        std::memcpy(m_ejectCenter, mCenter, sizeof mCenter);
    }
    for (auto& p : pins)
        m_pins.push_back(std::move(p));
    return true;
}

bool CEjectPinSet::WriteXml(const std::string& path, std::string* error) const {
    std::error_code ec;
    if (fs::exists(path, ec)) {
        fs::path backup(path);
        backup.replace_extension(".ejpbak");
        // An existing backup is never replaced: "cast.ejpbak" keeps the file as it was before the
        // first overwrite, however many saves follow.
        if (!fs::exists(backup, ec))
            tn::CopyFileAtomic(path, backup); // a failed backup does not stop the save
    }
    CElem root("TARNOVALIS");
    root.AddAttribute(new CElemAttr(&root, "VERSION", tn::Variant::fromInt(1), XmlValueType::I4));
    CElem* ej = root.AddChild(new CElem("EJECTION"));
    ej->AddAttribute(
        new CElemAttr(ej, "EJECTING_FORCE", tn::Variant::fromDouble(m_ejectForce), XmlValueType::R4));
    ej->AddAttribute(
        new CElemAttr(ej, "EJECTING_DIRECTION", tn::Variant::fromInt(m_ejectDirection), XmlValueType::I4));
    ej->AddAttribute(new CElemAttr(ej, "EJECTING_CENTER", tn::Variant::fromText(Vector3Text(m_ejectCenter)),
                                   XmlValueType::Text));
    // IDs follow list order and ignore m_index, so pins are numbered without gaps after a removal
    // and get new indices when read back.
    int32_t n = 0;
    for (const auto& p : m_pins) {
        CElem* e = root.AddChild(new CElem("EJECT_PIN"));
        e->AddAttribute(new CElemAttr(e, "ID", tn::Variant::fromInt(++n), XmlValueType::I4));
        e->AddAttribute(new CElemAttr(e, "NAME", tn::Variant::fromText(p->m_name), XmlValueType::Text));
        e->AddAttribute(new CElemAttr(e, "POSITION", tn::Variant::fromText(Vector3Text(p->m_position)),
                                      XmlValueType::Text));
        // The file holds diameters while the set holds radii; ReadXml halves the value again.
        e->AddAttribute(
            new CElemAttr(e, "DIAMETER", tn::Variant::fromDouble(2.0f * p->m_radius), XmlValueType::R4));
        e->AddAttribute(new CElemAttr(e, "LENGTH", tn::Variant::fromDouble(p->m_length), XmlValueType::R4));
        e->AddAttribute(new CElemAttr(e, "FORCE", tn::Variant::fromDouble(p->m_force), XmlValueType::R4));
        e->AddAttribute(
            new CElemAttr(e, "SAFE_FACTOR", tn::Variant::fromDouble(p->m_safetyFactor), XmlValueType::R4));
    }
    if (!root.Save(path)) return Fail(error, "the eject-pin file " + path + " could not be written");
    return true;
}

// The fields are name, x, y, z, diameter, length and a seventh that must be present but is not
// used. Force and safety factor are not set here; DistributeForce computes them.
bool CEjectPinSet::ImportCsv(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!tn::ReadFileBytes(path, bytes, error)) return false;
    const std::string text(bytes.begin(), bytes.end());
    // CR counts as a line end too, so blank lines of a CR LF file are skipped like LF ones.
    const std::vector<std::string> lines = Split(text, "\r\n");
    if (lines.empty()) return Fail(error, "the file holds no pin");
    std::vector<std::unique_ptr<CEjectPin>> pins;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::vector<std::string> t = Split(lines[n], ",");
        // Blank lines are already gone, so the number in the message counts only the lines with
        // content. Empty fields are not counted either: "A,,1,2,3,4,5,6" passes as seven, with x =
        // 1 and length = 5.
        if (t.size() != 7)
            return Fail(error, "line " + std::to_string(n + 1) + " has " + std::to_string(t.size()) +
                                   " fields, not 7");
        auto pin = std::make_unique<CEjectPin>();
        pin->m_index = static_cast<int32_t>(n);
        pin->m_name = CutName(t[0]);
        for (int a = 0; a < 3; ++a)
            pin->m_position[a] = NumberOf(t[1 + a]);
        pin->m_radius = NumberOf(t[4]) * 0.5f;
        pin->m_length = NumberOf(t[5]);
        // "inf" or "nan" would place the pin nowhere on the grid and save a file that cannot
        // be read back.
        const float* v[5] = {&pin->m_position[0], &pin->m_position[1], &pin->m_position[2], &pin->m_radius,
                             &pin->m_length};
        for (const float* x : v)
            if (!std::isfinite(*x))
                return Fail(error, "line " + std::to_string(n + 1) + " has a number that is not finite");
        pins.push_back(std::move(pin));
    }
    for (auto& p : pins)
        m_pins.push_back(std::move(p));
    return true;
}

// Imports into a temporary set and takes over its pins only on success, so a bad file leaves the
// old pins in place. The force, direction and centre of this set are not touched.
bool CEjectPinSet::ReplaceWithCsv(const std::string& path, std::string* error) {
    CEjectPinSet fresh;
    if (!fresh.ImportCsv(path, error)) return false;
    m_pins = std::move(fresh.m_pins);
    return true;
}

// The whole file name has to match: beside "cast.ejp", the project name "cas" finds nothing and
// gives an empty string.
std::string CEjectPinSet::FindPinFile(const std::string& folder, const std::string& projectName) {
    const fs::path found = tn::FindFileNoCase(fs::path(folder) / (projectName + ".ejp"));
    return found.string();
}

// Visits the cells of entity1 and looks at their six neighbours, so a face between two different
// entities is added once. Only the entity1 side is tested for temperature, so swapping the
// entities can change the result.
float ComputeContactArea(const AnalysisGrid& grid, GridArray values, float temperature, int32_t entity1,
                         int32_t entity2) {
    if (values == nullptr) return 0.0f;
    float area = 0.0f;
    const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                // The negated comparison drops NaN cells as well as those exactly at the limit:
                // 300 against a limit of 300 does not count.
                if (grid.EntityAt(i, j, k) != entity1 || !(values[i][j][k].f > temperature)) continue;
                const float dx = grid.size[0][i], dy = grid.size[1][j], dz = grid.size[2][k];
                // The index test comes first so that EntityAt is not asked for a cell beyond the
                // grid. A face has the area of the two sizes across its normal: a 2 x 3 x 4 cell
                // adds 12 for an x face, 8 for y and 6 for z.
                if (i > 0 && grid.EntityAt(i - 1, j, k) == entity2) area += dy * dz;
                if (i + 1 < nx && grid.EntityAt(i + 1, j, k) == entity2) area += dy * dz;
                if (j > 0 && grid.EntityAt(i, j - 1, k) == entity2) area += dz * dx;
                if (j + 1 < ny && grid.EntityAt(i, j + 1, k) == entity2) area += dz * dx;
                if (k > 0 && grid.EntityAt(i, j, k - 1) == entity2) area += dy * dx;
                if (k + 1 < nz && grid.EntityAt(i, j, k + 1) == entity2) area += dy * dx;
            }
    return area;
}
