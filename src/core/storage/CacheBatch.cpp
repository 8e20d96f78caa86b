/*
 * Each call only queues a step, moving its arguments in; no file is touched here. A replace fills
 * either the step's rows or its texts, never both.
 */
#include "core/storage/CacheBatch.h"

void CacheBatch::replace(QString bucket, json::Array rows, std::optional<WaitingChanges> waiting)
{
    m_steps.push_back(Step{Kind::Replace, std::move(bucket), std::move(rows), std::move(waiting), {}, std::nullopt});
}

void CacheBatch::replace(RowTexts rows, std::optional<WaitingChanges> waiting)
{
    // Taken before rows is moved into the step, as a moved-from object need not keep its bucket
    // name.
    QString bucket = rows.bucket();
    m_steps.push_back(Step{Kind::Replace, std::move(bucket), {}, std::move(waiting), {}, std::move(rows)});
}

void CacheBatch::upsert(QString bucket, json::Array rows, std::optional<WaitingChanges> waiting)
{
    m_steps.push_back(Step{Kind::Upsert, std::move(bucket), std::move(rows), std::move(waiting), {}, std::nullopt});
}

void CacheBatch::remove(QString bucket, QStringList ids, std::optional<WaitingChanges> waiting)
{
    m_steps.push_back(Step{Kind::Remove, std::move(bucket), {}, std::move(waiting), std::move(ids), std::nullopt});
}
