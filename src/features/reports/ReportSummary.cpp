/*
 * Assembles the summary report by passing each nested JSON object to the reader of its own type.
 */
#include "features/reports/ReportSummary.h"

#include "core/models/ModelFields.h"
#include "core/models/RecordJson.h"

ReportSummary ReportSummary::fromJson(const json::Value& value)
{
    const json::Object& o = RecordJson::requireObject(value, "ReportSummary");
    ReportSummary m;
    m.kpis = ReportKpis::fromJson(ModelFields::requiredObject(o, "kpis"));
    m.summary = SalesSummary::fromJson(ModelFields::requiredObject(o, "summary"));
    // A product that its reader refuses throws out of the loop, so no partial report is returned.
    for (const json::Object& product : ModelFields::strictObjectList(o, "top_products"))
        m.topProducts.push_back(TopProductStat::fromJson(product));
    return m;
}
