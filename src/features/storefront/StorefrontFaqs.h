#pragma once
#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <vector>

// The store's answers to shoppers' questions, as the information sheet filters them.
class StorefrontFaqs {
public:
    // "all", then each distinct non-empty category, trimmed, in order of first appearance (case counts).
    static QStringList topics(const std::vector<json::Object>& faqs);
    // The FAQs of `topic` ("all": every one, else the category compared trimmed and without case) whose
    // question or answer holds `search` (trimmed, without case; empty: every one).
    static std::vector<json::Object> shown(const std::vector<json::Object>& faqs, const QString& topic,
                                           const QString& search);
    static bool sameTopic(const QString& a, const QString& b) { return a.trimmed().toLower() == b.trimmed().toLower(); }
};
