#pragma once

#include "core/json/Json.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// The runtime translator of server-defined labels (menu entries, page texts, action captions): the
// server-delivered string of the active language, else the built-in landing text of that language, else
// the client's own translation of one of its fixed texts that it leaves to the server (the home page's),
// else the key itself, with named placeholders filled in.
//
// One instance for the run (instance()); screens connect to changed() and re-render their labels, which
// happens when a language is activated and when the server delivers strings for the active language.
class DynamicStringService : public QObject {
    Q_OBJECT
public:
    // Placeholder values in the order they are applied; a null QVariant counts as the empty text.
    using Values = QList<QPair<QString, QVariant>>;

    static DynamicStringService& instance();

    // The normalised code of the language whose server strings are used ("en" at start).
    const QString& activeLanguage() const { return activeLanguage_; }

    // Makes the language active, reads its stored server strings when this run has not yet held them,
    // then notifies.
    void activate(const QString& language);

    // Keeps the strings the server delivered for a language (and stores them); notifies only when that
    // language is the active one.
    void applyFetched(const QString& language, const json::Object& strings,
                      const std::optional<QString>& version);

    // The text of a server-defined key with every "{name}" and then every ":name" of each value replaced
    // by the value's text. The colon form also matches inside longer words (":n" within ":name").
    QString translate(const QString& key, const Values& values = {}) const;

    // translate() on the one instance, without values.
    static QString t(const QString& key);

    // trimmed, lower case, the part before the first "-" or "_".
    static QString normalize(const QString& language);

Q_SIGNALS:
    void changed();

private:
    explicit DynamicStringService(QObject* parent = nullptr);

    QString activeLanguage_ = QStringLiteral("en");
};
