#pragma once
#include "core/json/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The live availability check of a new store's subdomain. Every check sends its question at once; only
// the answer to the latest one counts, so a slow answer to an earlier text never overwrites a newer
// verdict. A text too short to check and a cleared field also void the answers still on their way. A
// failing check is silent: the verdict and the message return to none. Emits changed() after every state
// change.
class SubdomainCheck : public QObject {
    Q_OBJECT
public:
    // Asks the server about one slug; the answer object, or an exception.
    using Ask = std::function<QCoro::Task<json::Object>(QString slug)>;

    static const QString tooShortMessage;
    static const QString checkingMessage;
    static const QString notAvailableMessage;

    // `platformHost`: the host under which stores live as subdomains.
    SubdomainCheck(Ask ask, QString platformHost, QObject* parent = nullptr);

    // Lower case, every run of characters other than a-z and 0-9 made one "-", no "-" at either end.
    static QString slugify(const QString& text);

    // Checks the slug of `text` (a slug shorter than 3 characters is refused without a request).
    void check(const QString& text);
    // Forgets the verdict and the message.
    void clear();

    std::optional<bool> available() const { return available_; }
    const std::optional<QString>& message() const { return message_; }
    bool checking() const { return checking_; }
    // Grows with every change of the text checked; an answer counts only while it still holds its number.
    int sequence() const { return sequence_; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> run(QString slug, int number);

    Ask ask_;
    QString platformHost_;
    std::optional<bool> available_;
    std::optional<QString> message_;
    bool checking_ = false;
    int sequence_ = 0;
};
