#pragma once
// The changes a bucket replace must not undo: those of `entity` ("customer", "product", ...) that still
// wait in the outbox for `scope` (its company, user and store), and those of other kinds that alter the
// entity's rows (`effects`: a stock adjustment a product's stock, a payment a customer's balance).

#include "core/json/Json.h"
#include "core/storage/OutboxScope.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <string>
#include <vector>

struct WaitingChanges {
    // A kind of change that is queued under its own id but alters another record's row: the record is named
    // by the payload's `recordField`, and `apply` makes the change's effect on that record's row from the
    // payload, as the offline write made it on the cached row.
    struct Effect {
        QString entity;
        std::string recordField;
        std::function<void(json::Object& row, const json::Object& payload)> apply;
    };

    QString entity;
    OutboxScope scope;
    std::vector<Effect> effects;

    // The records of the entity whose last waiting change keeps their cached row (`kept`) or hides it (a
    // waiting delete: `hidden`), as the changes outbox finds them; and for the others, the effects of
    // waiting changes of other kinds, in the order they were made (`applied`), which are made again on the
    // server's row until the changes are sent or refused.
    struct Records {
        QSet<QString> kept;
        QSet<QString> hidden;
        QHash<QString, std::vector<std::function<void(json::Object&)>>> applied;
        bool empty() const { return kept.isEmpty() && hidden.isEmpty() && applied.isEmpty(); }
        // Makes the waiting effects on the server's row of `id`; false when none waits for it (or its cached
        // row is kept or hidden, which already shows them).
        bool applyTo(const QString& id, json::Object& row) const
        {
            const auto it = applied.constFind(id);
            if (it == applied.cend() || kept.contains(id) || hidden.contains(id))
                return false;
            for (const auto& effect : *it)
                effect(row);
            return true;
        }
    };
};
