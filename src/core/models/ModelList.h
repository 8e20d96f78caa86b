#pragma once
// Lists of records to and from their JSON rows, for the repositories that cache whole lists.

#include "core/json/Json.h"
#include "core/storage/CacheRows.h"
#include "core/storage/RowTexts.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class ModelList {
public:
    // The records' own rows (toJson), in order.
    template <typename Model>
    static json::Array toRows(const std::vector<Model>& models)
    {
        json::Array rows;
        rows.reserve(models.size());
        for (const Model& m : models)
            rows.emplace_back(m.toJson());
        return rows;
    }

    // The records' own rows (toJson) for `bucket`, straight into their stored text, one row at a time: a
    // catalog written back after it was read never stands as a tree of 100k rows beside its records.
    template <typename Model>
    static RowTexts rowTextsOf(QString bucket, const std::vector<Model>& models)
    {
        RowTexts rows(std::move(bucket));
        rows.reserve(models.size());
        for (const Model& m : models)
            rows.add(m.toJson());
        return rows;
    }

    // The rows of the records the values read as (fromJson, then toJson) for `bucket`, in one pass and
    // straight into their stored text: neither the records nor their rows are kept. For a caller that caches
    // a large list and has no use for the records themselves.
    template <typename Model>
    static RowTexts rowTextsOf(QString bucket, const std::vector<const json::Value*>& values)
    {
        RowTexts rows(std::move(bucket));
        rows.reserve(values.size());
        for (const json::Value* v : values)
            rows.add(Model::fromJson(*v).toJson());
        return rows;
    }

    // Each value read with the record's fromJson; its errors reach the caller.
    template <typename Model>
    static std::vector<Model> fromValues(const std::vector<const json::Value*>& values)
    {
        std::vector<Model> out;
        out.reserve(values.size());
        for (const json::Value* v : values)
            out.push_back(Model::fromJson(*v));
        return out;
    }

    // The list under `key`, each element read with the record's fromJson: missing or null gives none, a
    // value that is not a list throws json::TypeError, and so does any element the record refuses.
    template <typename Model>
    static std::vector<Model> strictField(const json::Object& object, std::string_view key)
    {
        std::vector<Model> out;
        const json::Value* v = object.if_contains(key);
        if (!v || v->is_null())
            return out;
        if (!v->is_array())
            throw json::TypeError("JSON field \"" + std::string(key) + "\" must be an array");
        out.reserve(v->get_array().size());
        for (const json::Value& e : v->get_array())
            out.push_back(Model::fromJson(e));
        return out;
    }

    template <typename Model>
    static std::vector<Model> fromRows(const CacheRows& rows)
    {
        std::vector<Model> out;
        out.reserve(rows.size());
        for (const json::Value& row : rows)
            out.push_back(Model::fromJson(row));
        return out;
    }
};
