#include "setup/model/material/solidfraction.h"

#include "common/db/archive.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "setup/model/material/materialinfo.h"

#include <algorithm>
#include <memory>

namespace {
constexpr std::string_view kWrittenBy = "Written by tnsetup";
} // namespace

SolidFractionCurve ReadSolidFractionCurve(int32_t id, CArchiveConnection* connection) {
    SolidFractionCurve curve;
    CArchiveQuery q;
    if (connection == nullptr || q.Format(3, int(id), "Solid Fraction") != 1) return curve;
    std::unique_ptr<CArchiveRecordSet> rows(connection->OpenRecordSet(&q));
    for (; rows && !rows->IsEOF(); rows->MoveNext()) curve.emplace_back(rows->GetGrpX(), rows->GetGrpY());
    std::sort(curve.begin(), curve.end());
    return curve;
}

SolidFractionCurve ReadSolidFractionCurve(int32_t id) {
    std::unique_ptr<CArchiveConnection> own;
    CArchiveConnection* c = BorrowMaterialConnection();
    if (c == nullptr) {
        const std::filesystem::path general = GeneralDatabasePath();
        if (general.empty()) return {};
        own.reset(OpenArchiveConnection(general));
        c = own.get();
    }
    return ReadSolidFractionCurve(id, c);
}

SolidFractionCurve ReadSolidFractionCurve(const CMaterialInfo& record) {
    if (record.assigned != 1 || record.materialId < 0) return {};
    if (record.userSet[CMaterialInfo::kLiquidusCurve] != 0 || record.userSet[CMaterialInfo::kSolidusCurve] != 0)
        return {};
    if (record.userDatabase == 0) return ReadSolidFractionCurve(record.materialId);
    std::error_code ec;
    if (record.databasePath.empty() || !std::filesystem::is_regular_file(record.databasePath, ec)) return {};
    std::unique_ptr<CArchiveConnection> own(OpenArchiveConnection(record.databasePath));
    return ReadSolidFractionCurve(record.materialId, own.get());
}

SolidFractionCurve CastSolidFraction(const std::vector<const CMaterialInfo*>& castMaterials, std::string* note) {
    SolidFractionCurve common;
    const CMaterialInfo* first = nullptr;
    for (const CMaterialInfo* m : castMaterials) {
        if (m == nullptr || m->assigned != 1) continue;
        SolidFractionCurve c = ReadSolidFractionCurve(*m);
        if (first == nullptr) {
            common = std::move(c);
            first = m;
        } else if (c != common) {
            if (note != nullptr && (!c.empty() || !common.empty()))
                *note = "The cast materials " + first->name + " and " + m->name +
                        " differ in their solid-fraction curves; the solver has one curve for every cast cell, "
                        "so every cast cell releases its latent heat evenly between liquidus and solidus.";
            return {};
        }
    }
    return common;
}

std::string SolidFractionFileText(const SolidFractionCurve& curve, std::string_view stamp) {
    SolidFractionCurve inside;
    for (auto it = curve.rbegin(); it != curve.rend(); ++it)
        if (it->second > 0.0f && it->second < 1.0f) inside.push_back(*it);
    const std::string n = std::to_string(inside.size());
    std::string text = "Enable 1\nModel 3\nTable 3 " + n + "\n3 " + n + "\n";
    for (const auto& [t, fs] : inside) text += tn::FormatC("%.3f %.5f\n", double(t), double(fs));
    text += std::string(kWrittenBy) + "\n";
    if (!stamp.empty()) text += "Save Stamp " + std::string(stamp) + "\n";
    return text;
}

bool IsWrittenSolidFractionFile(std::string_view text) {
    const std::size_t at = text.find(kWrittenBy);
    return at != std::string_view::npos && (at == 0 || text[at - 1] == '\n');
}

bool WriteSolidFractionFile(const std::filesystem::path& target, const SolidFractionCurve& curve, std::string* error) {
    const std::string text = SolidFractionFileText(curve);
    return tn::WriteFileAtomic(target, text.data(), text.size(), error);
}
