#pragma once
#include "core/json/Json.h"

#include <QString>

// A product that can be put in a published catalog.
struct CatalogProductOption {
    QString id;
    QString name;
    double salePrice = 0.0;

    static CatalogProductOption fromJson(const json::Value& value);
    QString displayText() const { return name; }
};
