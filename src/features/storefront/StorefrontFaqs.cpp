/*
 * Derives the topic choices from the FAQs and picks those that match a topic and a search text.
 * Both functions keep the order of the input and leave it unchanged.
 */
#include "features/storefront/StorefrontFaqs.h"

QStringList StorefrontFaqs::topics(const std::vector<json::Object>& faqs)
{
    QStringList out{QStringLiteral("all")};
    for (const json::Object& faq : faqs) {
        const QString category = json::readString(faq, "category").trimmed();
        // mid(1) leaves the leading "all" entry out of the duplicate test.
        if (!category.isEmpty() && !out.mid(1).contains(category))
            out.append(category);
    }
    return out;
}

std::vector<json::Object> StorefrontFaqs::shown(const std::vector<json::Object>& faqs, const QString& topic,
                                                const QString& search)
{
    const QString needle = search.trimmed().toLower();
    std::vector<json::Object> out;
    for (const json::Object& faq : faqs) {
        if (topic != u"all" && !sameTopic(json::readString(faq, "category"), topic))
            continue;
        // Question and answer are searched separately, so a phrase cannot match across the end of
        // one and the start of the other.
        if (!needle.isEmpty() && !json::readString(faq, "question").toLower().contains(needle)
            && !json::readString(faq, "answer").toLower().contains(needle))
            continue;
        out.push_back(faq);
    }
    return out;
}
