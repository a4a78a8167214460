#include "view/results/reportitems.h"

#include "libs/tndossier/reportpool.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "view/results/entityset.h"
#include "view/results/property.h"

#include <cstring>
#include <vector>

int BuildReportItems(const std::string& projectPath, const CEntitySet* set, const CProperty* properties) {
    CReportPool& pool = CReportPool::instance();
    pool.removeAllReportItems();
    pool.setRootPath(projectPath);

    std::vector<dq::tagEntityType> entities;
    dq::tagEntityType record;
    std::memset(&record, 0, sizeof record);
    if (set)
        for (int32_t i = 1; i <= set->GetCount(); ++i) {
            const CEntity* e = set->Get(i);
            record.id = i;
            record.type = e->type;
            record.subtype = e->kind;
            tn::WriteNameField(e->name, record.name, sizeof record.name);
            tn::WriteNameField(e->material, record.material, sizeof record.material);
            entities.push_back(record);
        }
    pool.addEntities(entities);

    auto value = [&](const char* key) { return properties ? properties->FloatOr(key) : 0.0f; };
    const float pouring = value("POURING_TEMPERATURE"), mould = value("MOLD_TEMPERATURE");
    const float fillEnd = value("FILLING_END_TIME"), solidEnd = value("SOLIDIFICATION_END_TIME");

    CReportItem* condition = CReportPool::createReportItem("CONDITION");
    condition->addChild(dq::property("GATE_VELOCITY", 0.1f));
    condition->addChild(dq::property("MELTING_TEMPERATURE", pouring));
    condition->addChild(dq::property("MOLD_TEMPERATURE", mould));
    pool.addReportItem(condition);

    CReportItem* analysis = CReportPool::createReportItem("ANALYSIS");
    analysis->addChild(dq::property("TYPE", std::string("Flow")));
    analysis->addChild(dq::property("FILLING_END_TIME", fillEnd));
    analysis->addChild(dq::property("SOLIDIFICATION_END_TIME", solidEnd));
    pool.addReportItem(analysis);
    return 1;
}

int AddReportResult(const std::string& name, float time, float filling, float solid, int kind,
                    const std::string* source, std::string& imagePath) {
    CReportPool& pool = CReportPool::instance();
    const int n = pool.getReportItemCount("RESULT");
    const std::string file = tn::FormatC("image%03d.jpg", n + 1);
    imagePath = pool.getRootPath() + "/" + file;
    dq::tagLinkType link = dq::IMAGE;
    std::string input = file;
    if (kind == 0) {
        link = dq::ANIMATION;
        input = source ? *source : std::string();
    } else if (kind == 2) {
        link = dq::PLOT;
    }
    pool.addResult(name, link, time, filling, solid, input);
    pool.saveReport(std::string());
    return 1;
}
