#include "core/storage/CacheBatch.h"

void CacheBatch::replace(QString bucket, json::Array rows, std::optional<WaitingChanges> waiting)
{
    m_steps.push_back(Step{Kind::Replace, std::move(bucket), std::move(rows), std::move(waiting), {}});
}

void CacheBatch::upsert(QString bucket, json::Array rows)
{
    m_steps.push_back(Step{Kind::Upsert, std::move(bucket), std::move(rows), std::nullopt, {}});
}

void CacheBatch::remove(QString bucket, QStringList ids)
{
    m_steps.push_back(Step{Kind::Remove, std::move(bucket), {}, std::nullopt, std::move(ids)});
}
