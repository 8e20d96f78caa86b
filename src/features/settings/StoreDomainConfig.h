#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>

// The web addresses of the tenant's online storefront as the domain configuration gives them, with the
// defaults that hold for keys the server leaves out or sends as null.
struct StoreDomainConfig {
    QString subdomain;
    QString subdomainUrl;
    QString customDomain;
    QString liveStoreUrl;
    QString cnameTarget;
    QString sslStatus;
    QString propagationNote;

    // The configuration before any load.
    StoreDomainConfig();
    // Each value is the text form of the JSON value; the live address defaults to "https://" and the custom
    // domain when one is set, else to the subdomain address.
    static StoreDomainConfig fromJson(const json::Object& data);

    static QString defaultSslStatus();
    static QString defaultPropagationNote();

    // The field rules; none when the text passes.
    static std::optional<QString> subdomainError(const QString& text);
    static std::optional<QString> customDomainError(const QString& text);
    // What is sent for a typed custom domain: the host name alone, trimmed and in lower case, without a
    // leading "http://" or "https://" and without trailing "/".
    static QString hostNameOf(const QString& text);
};
