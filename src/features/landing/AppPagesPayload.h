#pragma once
// The published information pages with the texts of the sheet that lists them.

#include "features/landing/AppPageModel.h"

#include <QString>

#include <optional>
#include <vector>

struct AppPagesPayload {
    std::vector<AppPageModel> pages;
    bool showAppVersion = false;
    std::optional<QString> appVersion;
    QString modalTitle = defaultTitle();
    QString modalSubtitle = defaultSubtitle();
    bool footerVisible = false;
    std::optional<QString> footerText;

    static QString defaultTitle() { return QStringLiteral("Legal & App Information"); }
    static QString defaultSubtitle() { return QStringLiteral("Terms, policies & regulatory disclosures"); }

    // Reads an answer object whose "data" holds the pages; a page with a text field of the wrong kind
    // throws json::TypeError.
    static AppPagesPayload fromAnswer(const json::Object& answer);
};
