#pragma once
// The changes a bucket replace must not undo: those of `entity` ("customer", "product", ...) that still
// wait in the outbox for `scope` (its company, user and store).

#include "core/storage/OutboxScope.h"

#include <QSet>
#include <QString>

struct WaitingChanges {
    QString entity;
    OutboxScope scope;

    // The records of the entity whose last waiting change keeps their cached row (`kept`) or hides it (a
    // waiting delete: `hidden`), as the changes outbox finds them.
    struct Records {
        QSet<QString> kept;
        QSet<QString> hidden;
        bool empty() const { return kept.isEmpty() && hidden.isEmpty(); }
    };
};
