#pragma once
// The page schema of the salon and repair sale screens: title, notice banner, search settings, category
// chips, catalog items and the cart bar. Read once per fetch with fixed keys and defaults, then only read.
//
// Reading rules: a text is any JSON value in its text form (a number reads as its decimal text); null counts
// as absent. A key that holds a number must hold a JSON number when present, and "categories" and
// "catalog"."items" must be lists: anything else makes the whole schema unreadable (SduiFormatError), so the
// screen shows the fault instead of a catalog with wrong prices.

#include "core/json/Json.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

struct PosScreenBanner {
    QString message;
    std::optional<QString> icon;
    std::optional<json::Object> action;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;
    std::optional<QColor> textColor;
    std::optional<QColor> actionTextColor;
    std::optional<QString> actionLabel;
    double borderRadius = 8;

    // None without an object or without a non-empty "message".
    static std::optional<PosScreenBanner> fromJson(const json::Value* value);
    // Trimmed text, one leading "#" dropped, six digits made opaque, read as hexadecimal alpha-red-green-blue;
    // empty or unreadable text gives none.
    static std::optional<QColor> parseNullableColor(const json::Value* value);
};

struct PosCategory {
    // Compared by value and type: the number 1 and the text "1" are different categories.
    std::optional<json::Value> id;
    QString label;

    static PosCategory fromJson(const json::Object& object);
};

struct PosCatalogBadge {
    QString text;
    QColor color = defaultColor();

    static QColor defaultColor() { return QColor::fromRgba(0xFF9E9E9Eu); }
    // None without an object or without a non-empty "text".
    static std::optional<PosCatalogBadge> fromJson(const json::Value* value);
    static QColor parseColor(const json::Value* value);
};

struct PosCatalogItem {
    std::optional<json::Value> id;
    std::optional<json::Value> categoryId;
    QString title;
    std::optional<QString> subtitle;
    double price = 0;
    // Cut towards zero.
    std::optional<qint64> stock;
    std::optional<QString> imageUrl;
    std::optional<PosCatalogBadge> badge;
    // The item's tap action; without one, a map whose "type" is empty, which nothing acts on.
    json::Object onTap;

    static PosCatalogItem fromJson(const json::Object& object);
    // Tappable unless it has a stock of 0 or below.
    bool isTappable() const { return !stock || *stock > 0; }
};

struct PosScreenModel {
    static const QString defaultTitle;
    static const QString defaultPlaceholder;
    static const QString defaultLabelTemplate;

    QString title = defaultTitle;
    std::optional<PosScreenBanner> banner;
    QString searchPlaceholder = defaultPlaceholder;
    // Only the JSON value false turns it off.
    bool scannerEnabled = true;
    std::vector<PosCategory> categories;
    std::vector<PosCatalogItem> items;
    QString checkoutSheetEndpoint;
    QString cartLabelTemplate = defaultLabelTemplate;

    // Throws SduiFormatError for an unreadable schema.
    static PosScreenModel fromJson(const json::Object& page);
};
