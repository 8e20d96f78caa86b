#pragma once
// Lists of records to and from their JSON rows, for the repositories that cache whole lists.

#include "core/json/Json.h"
#include "core/storage/CacheRows.h"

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
