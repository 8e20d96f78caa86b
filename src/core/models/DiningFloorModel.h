#pragma once
#include "core/models/DiningTableModel.h"

#include <vector>

// A floor or area of the restaurant with its tables, in the server's order.
struct DiningFloorModel {
    QString id;
    QString name;
    std::vector<DiningTableModel> tables;

    static DiningFloorModel fromJson(const json::Value& value);
};
