/*
 * Holds the storefront's domain settings, fills them from a decoded server answer and checks what
 * the user types for a subdomain or a custom domain. The constructor sets the defaults, and
 * fromJson starts from such an object, so that a missing key keeps its default. The two error
 * functions return a message or nothing and change no state; customDomainError judges the text as
 * hostNameOf reduces it, so the checked form and the form to be sent agree.
 */
#include "features/settings/StoreDomainConfig.h"

#include "core/models/ProfileSettings.h"
#include "core/models/RecordJson.h"

#include <QRegularExpression>

StoreDomainConfig::StoreDomainConfig()
    : cnameTarget(ProfileSettings::defaultCnameTarget()), sslStatus(defaultSslStatus()),
      propagationNote(defaultPropagationNote())
{
}

QString StoreDomainConfig::defaultSslStatus()
{
    return QStringLiteral("Auto-provisioned via SSL certificate provider");
}

QString StoreDomainConfig::defaultPropagationNote()
{
    return QStringLiteral("DNS changes can take anywhere from 15 minutes up to 24-48 hours to propagate worldwide.");
}

StoreDomainConfig StoreDomainConfig::fromJson(const json::Object& data)
{
    StoreDomainConfig c;
    c.subdomain = RecordJson::readText(data, "subdomain", c.subdomain);
    c.subdomainUrl = RecordJson::readText(data, "subdomain_url", c.subdomainUrl);
    c.customDomain = RecordJson::readText(data, "custom_domain", c.customDomain);
    c.cnameTarget = RecordJson::readText(data, "cname_target", c.cnameTarget);
    c.sslStatus = RecordJson::readText(data, "ssl_status", c.sslStatus);
    c.propagationNote = RecordJson::readText(data, "propagation_note", c.propagationNote);
    const QString fallback = c.customDomain.isEmpty() ? c.subdomainUrl : QStringLiteral("https://") + c.customDomain;
    c.liveStoreUrl = RecordJson::readText(data, "live_store_url", fallback);
    return c;
}

// The rules look at the trimmed text, but the trimmed form is not handed back. Capitals are
// refused, not lowered: "Shop" gets the message about allowed characters, and " ab " counts as two
// characters and is too short.
std::optional<QString> StoreDomainConfig::subdomainError(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Subdomain cannot be empty");
    if (trimmed.size() < 3)
        return QStringLiteral("Must be at least 3 characters");
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9-]+$"));
    if (!allowed.match(trimmed).hasMatch())
        return QStringLiteral("Only lowercase letters, numbers, and hyphens allowed");
    return std::nullopt;
}

QString StoreDomainConfig::hostNameOf(const QString& text)
{
    QString host = text.trimmed().toLower();
    for (const QString scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (host.startsWith(scheme)) {
            host = host.mid(scheme.size());
            // At most one scheme is taken off; in a doubled one the second stays in the text, and
            // its colon fails the host pattern.
            break;
        }
    }
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

std::optional<QString> StoreDomainConfig::customDomainError(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Domain cannot be empty");
    // A host name: labels of letters, digits and hyphens joined by dots (a path, a port or blanks are not
    // part of a domain and would reach the server's DNS setup as they are).
    static const QRegularExpression host(
        QStringLiteral("^(?=.{1,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)(\\.[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)+$"));
    if (!host.match(hostNameOf(text)).hasMatch())
        return QStringLiteral("Enter a valid domain name");
    return std::nullopt;
}
