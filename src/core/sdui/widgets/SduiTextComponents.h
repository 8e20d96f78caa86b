#pragma once
// The display components of server pages: "text", "image_network", "badge", "icon", "divider",
// "code_snippet" (also "code_block"), "section_header", "empty_state", "header_banner" and "section_title".
// They keep no state; only the snippet's copy button and a banner with an action react to taps.

#include "core/json/Json.h"

#include <QColor>
#include <QFont>

class QWidget;

class SduiTextComponents {
public:
    static QWidget* buildText(QWidget* context, const json::Object& description);
    static QWidget* buildImageNetwork(QWidget* context, const json::Object& description);
    static QWidget* buildBadge(QWidget* context, const json::Object& description);
    static QWidget* buildIcon(QWidget* context, const json::Object& description);
    static QWidget* buildDivider(QWidget* context, const json::Object& description);
    static QWidget* buildCodeSnippet(QWidget* context, const json::Object& description);
    static QWidget* buildSectionHeader(QWidget* context, const json::Object& description);
    static QWidget* buildEmptyState(QWidget* context, const json::Object& description);
    static QWidget* buildHeaderBanner(QWidget* context, const json::Object& description);
    static QWidget* buildSectionTitle(QWidget* context, const json::Object& description);

    // The font of a style word ("title_large", "caption", ...; anything else is body medium).
    static QFont styleFont(const QString& word, const QFont& base);
    // The colour a "text" shows for its "color" (none: the style's colour) in the theme in force.
    static QColor textColour(const json::Value* color, const QString& style);
    // The two or more colours of a header banner's gradient.
    static std::vector<QColor> bannerColours(const json::Object& description);

    static const QString defaultCopyToast;
};
