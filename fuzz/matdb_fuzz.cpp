// The materials database as the programs open it. The input's first byte picks what is read,
// the rest is a plain database: bit 0 of the first byte set, it is enciphered page by page with
// the installation's key first, as the delivered files are (the fuzzer then mutates what the
// engine reads, not the cipher text); clear, the bytes go to disk as they are and meet the
// cipher layer as a damaged or foreign file. Then: the connection, five of the record-set
// statements (from the kind the other bits name) with every typed getter, the material record's
// row loader for one material, one type of the default heat-transfer lookup and the largest-key
// reads. The engine parses every statement anew, so a few per input keep the fuzzer fast; the
// inputs cover them all. Nothing may crash, and a loaded material is the one asked for.
#include "fuzz/fuzzinput.h"

#include "common/db/aracrypt.h"
#include "common/db/archive.h"
#include "common/db/archivesettings.h"
#include "common/db/dbcodec.h"
#include "common/db/newkeys.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialinfo.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRowsWalked = 32; // enough to meet every row a statement of the fixtures gives

bool PageKey(uint8_t out[tn::db::kPageKeySize]) {
    std::size_t length = 0;
    if (tn::db::GetDatabaseKey(nullptr, length) != 1) return false;
    std::string key(length + 1, '\0');
    if (tn::db::GetDatabaseKey(key.data(), length) != 1) return false;
    key.resize(length);
    const auto data = tn::db::GetInstallationData();
    if (!data) return false;
    return tn::db::DerivePageKey(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                                 data->salts[std::size_t(tn::db::SaltIndexForKeyLength(key.size()))], out);
}

// A value of the type a statement expects at a place: ids the fixtures hold, a naming
// standard, a pattern, a temperature, a switch.
tn::Variant Param(tn::db::VarType type, int index) {
    static const int kIds[] = {1, 12, 195, 26, 9};
    static const char* const kTexts[] = {"Commercial Name", "AC4CH", "%", "Al-Si"};
    switch (type) {
    case tn::db::VT_I4: return tn::Variant::fromInt(kIds[index % 5]);
    case tn::db::VT_R4: return tn::Variant::fromDouble(20.0 + 100.0 * index);
    case tn::db::VT_BSTR: return tn::Variant::fromText(kTexts[index % 4]);
    case tn::db::VT_BOOL: return tn::Variant::fromBool(true);
    default: return {};
    }
}

// Format takes its parameters from its arguments by the kind's types; this query hides the
// types while Format runs, so the kind is set with no argument read, and its parameters are
// then set one by one by their real types.
class KindQuery : public CArchiveQuery {
public:
    explicit KindQuery(int kind) {
        Format(kind);
        hidden_ = false;
        for (int i = 0; i < GetParamCount(); ++i)
            SetParam(Param(GetParamType(i), i), i);
    }
    tn::db::VarType GetParamType(int index) const override {
        return hidden_ ? tn::db::VT_EMPTY : CArchiveQuery::GetParamType(index);
    }

private:
    bool hidden_ = true;
};

void Walk(CArchiveRecordSet& rows) {
    for (int n = 0; n < kRowsWalked && !rows.IsEOF(); ++n) {
        rows.GetRecordCount();
        rows.GetMatId(), rows.GetHtcId(), rows.GetMdbId(), rows.GetNmsId(), rows.GetPrpCount();
        rows.GetPrpId(), rows.GetAlsId(), rows.GetDatId(), rows.GetNmId(), rows.GetMatOrigin();
        rows.GetHprpCount(), rows.GetHprpId(), rows.GetNmNmsId(), rows.GetMatMatId(), rows.GetMat1MatId();
        rows.GetHdatIdCount(), rows.GetHdatId(), rows.GetDatIdAgain(), rows.GetLvlId(), rows.GetMdbParentId();
        rows.GetHprtId(), rows.GetUsrName(), rows.GetUsrPwd(), rows.GetMdbName(), rows.GetNmsName();
        rows.GetAlsName(), rows.GetNmName(), rows.GetMatMemo(), rows.GetUsrMemo(), rows.GetPrpName();
        rows.GetHtcMemo(), rows.GetHprpName(), rows.GetNmNmName(), rows.GetNm1NmName();
        rows.GetGrpX(), rows.GetGrpY(), rows.GetMaxValue(), rows.GetMatDate(), rows.GetHtcDate();
        tn::Variant v;
        rows.GetFieldValue(v, "MAT_ID");
        if (rows.MoveNext() != 100) break;
    }
    if (rows.Requery() == 100 && !rows.IsEOF()) rows.GetMatId();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t pageKey[tn::db::kPageKeySize];
    static const bool keyed = [] {
        SetArchiveErrorReporter([](const std::string&, const std::string&) {});
        return PageKey(pageKey);
    }();
    if (size < 1 || !keyed) return 0;
    // Whole cipher blocks: the file is padded with zeros, as a page would be.
    std::vector<uint8_t> file(data + 1, data + size);
    file.resize((file.size() + 15) / 16 * 16, 0);
    if ((data[0] & 1) && !file.empty())
        tnfuzz::Check(tn::db::CipherBlocks(pageKey, file.data(), file.data(), file.size(), true));
    const auto path = tnfuzz::InputFile("fuzz.tdb", file.data(), file.size());

    std::unique_ptr<CArchiveConnection> db(OpenArchiveConnection(path));
    if (!db) return 0;
    const int pick = data[0] >> 1;
    for (int k = 0; k < 5; ++k) {
        const KindQuery q(1 + (pick + k) % 39);
        if (q.Validate() != 1) continue;
        std::unique_ptr<CArchiveRecordSet> rows(db->OpenRecordSet(&q));
        if (rows) Walk(*rows);
    }

    // The alloy of the delivered database (1) or of the tests' (195) is loaded; the mould side
    // of the lookup names its material by id only.
    static const int32_t kAlloys[] = {1, 195};
    CMaterialInfo alloy, mould;
    const int32_t id = kAlloys[pick & 1];
    if (alloy.loadFromDatabase(id, "Commercial Name", db.get()) == 1 && alloy.assigned == 1)
        tnfuzz::Check(alloy.materialId == id);
    alloy.materialId = id;
    mould.assigned = 1;
    mould.materialId = (pick & 1) ? 26 : 12;
    std::vector<Float2> table;
    const HtcSide cast{ENTITY_CAST, &alloy}, die{ENTITY_MOLD, &mould};
    const int r = LookupDefaultHTC(table, (pick >> 1) % 3, cast, die, db.get(), false);
    tnfuzz::Check(r <= 0 && r >= HTC_LOOKUP_CANNOT_OPEN && !table.empty());
    tn::db::LargestMaterialKey(*db);
    tn::db::LargestHtcKey(*db);
    return 0;
}
