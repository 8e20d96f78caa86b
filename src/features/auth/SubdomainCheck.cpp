/*
 * Turns typed text into a slug, asks the injected function whether it is free, and keeps the
 * verdict and message for whoever listens to changed(). check() and clear() each take a new
 * sequence number, and run() applies an answer only while its number is still the current one.
 */
#include "features/auth/SubdomainCheck.h"

#include "core/utils/Detached.h"

#include <QPointer>
#include <QRegularExpression>

const QString SubdomainCheck::tooShortMessage = QStringLiteral("Subdomain must be at least 3 characters");
const QString SubdomainCheck::checkingMessage = QStringLiteral("Checking availability...");
const QString SubdomainCheck::notAvailableMessage = QStringLiteral("Subdomain is not available");

SubdomainCheck::SubdomainCheck(Ask ask, QString platformHost, QObject* parent)
    : QObject(parent), ask_(std::move(ask)), platformHost_(std::move(platformHost))
{
}

QString SubdomainCheck::slugify(const QString& text)
{
    // Lower-casing comes first, as the pattern treats capitals as separators. " My Café Store! "
    // becomes "my-caf-store-" after the replacement and "my-caf-store" once the ends are trimmed;
    // a text of symbols alone ends empty.
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString slug = text.trimmed().toLower();
    slug.replace(separators, QStringLiteral("-"));
    qsizetype start = 0;
    while (start < slug.size() && slug[start] == u'-')
        ++start;
    qsizetype end = slug.size();
    while (end > start && slug[end - 1] == u'-')
        --end;
    return slug.mid(start, end - start);
}

void SubdomainCheck::check(const QString& text)
{
    const QString slug = slugify(text);
    if (slug.size() < 3) {
        // The text changed since any check in flight: its answer no longer describes the field.
        ++sequence_;
        checking_ = false;
        available_ = false;
        message_ = tooShortMessage;
        Q_EMIT changed();
        return;
    }
    // If check 5 is still waiting when the text changes, the new check gets 6; when 5 answers,
    // run() finds 6 and drops it.
    const int number = ++sequence_;
    checking_ = true;
    message_ = checkingMessage;
    Q_EMIT changed();
    startDetached(run(slug, number), "SubdomainCheck.check");
}

void SubdomainCheck::clear()
{
    // A newer number voids the answer of any check in flight.
    ++sequence_;
    checking_ = false;
    available_.reset();
    message_.reset();
    Q_EMIT changed();
}

QCoro::Task<void> SubdomainCheck::run(QString slug, int number)
{
    QPointer<SubdomainCheck> self(this);
    std::optional<json::Object> answer;
    try {
        answer = co_await ask_(slug);
    } catch (...) {
        // Silent: the verdict returns to none below.
    }
    // The object may have been destroyed during the wait, so self is tested before sequence_ is
    // read.
    if (!self || sequence_ != number)
        co_return;
    checking_ = false;
    if (!answer) {
        available_.reset();
        message_.reset();
    } else {
        const json::Value* verdict = answer->if_contains("available");
        // A missing or non-boolean verdict counts as not available.
        available_ = verdict && verdict->is_bool() && verdict->get_bool();
        if (*available_) {
            message_ = QStringLiteral("https://%1.%2 is available!").arg(slug, platformHost_);
        } else {
            const json::Value* suggestion = json::find(*answer, "suggestion");
            const QString text = suggestion ? json::textOf(*suggestion).value_or(QString()) : QString();
            message_ = text.isEmpty() ? notAvailableMessage : QStringLiteral("Subdomain taken. Try: ") + text;
        }
    }
    Q_EMIT changed();
}
