#pragma once
// What a replace kept of the cached bucket because a change of the record still waits: the cached rows
// (optimistic rows above all) that stand in for the server's, and the ids it left out (records whose
// delete waits).

#include "core/json/Json.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

struct KeptRows {
    json::Array rows;
    QSet<QString> hidden;

    bool empty() const { return rows.empty() && hidden.isEmpty(); }

    // The records read from the server's answer, as the bucket now holds them: hidden ones left out, kept
    // ones in their cached form (in the server's place, or last when the server did not list them).
    template <typename Model>
    void applyTo(std::vector<Model>& models) const;
};

template <typename Model>
void KeptRows::applyTo(std::vector<Model>& models) const
{
    if (empty())
        return;
    QHash<QString, const json::Object*> cached;
    for (const json::Value& row : rows) {
        const json::Object& o = row.get_object();
        if (const json::Value* id = o.if_contains("id"))
            cached.insert(json::textForm(*id), &o);
    }
    std::vector<Model> out;
    out.reserve(models.size() + std::size_t(cached.size()));
    for (Model& m : models) {
        if (hidden.contains(m.id))
            continue;
        if (const auto it = cached.find(m.id); it != cached.end()) {
            out.push_back(Model::fromJson(json::Value(**it)));
            cached.erase(it);
        } else {
            out.push_back(std::move(m));
        }
    }
    for (const json::Value& row : rows) {
        const json::Value* id = row.get_object().if_contains("id");
        if (id && cached.contains(json::textForm(*id)))
            out.push_back(Model::fromJson(row));
    }
    models = std::move(out);
}
