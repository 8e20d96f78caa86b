#pragma once
// The languages the platform offers and the store's default language.

#include "features/landing/LanguageModel.h"

#include <QCoroTask>
#include <QString>

#include <vector>

class ApiClient;

class LanguagesRepository {
public:
    struct Languages {
        QString defaultLanguage;
        std::vector<LanguageModel> languages;
    };

    explicit LanguagesRepository(ApiClient& client) : client_(client) {}

    // GET "/languages". Fails with the request's ApiException, or with json::TypeError when the answer is
    // malformed ("default_language" not text, "languages" not a list, an element not an object, a text
    // field of another kind).
    QCoro::Task<Languages> fetchLanguages();
    // PUT "/languages/default" with {"locale": code}; fails with ApiException.
    QCoro::Task<void> setDefault(QString code);

    static Languages parse(const json::Object& answer);

private:
    ApiClient& client_;
};
