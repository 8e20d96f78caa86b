#pragma once
#include "core/json/Json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CacheBatch;

// What a sync run reads and sends through the repositories that own the lists and the sales: the engine
// keeps the order of a run, its error texts and the outboxes; the repositories keep the requests and how
// each list is cached. Filled by start-up from the catalog, customers, taxes and sales repositories.
//
// Each entry must hand back the repository's own task (its arguments kept in the task), not be a capturing
// lambda coroutine: the lambda may go before the task ends.
struct SyncRepositories {
    // Reads one list from the server into `lists` (written by the run, with the pull's changes). A failed
    // request fails with the client's ApiException.
    using Pull = std::function<QCoro::Task<void>(CacheBatch& lists)>;
    // Sends one store's sales ("/sync-push"); the ids of the sales the server took.
    using PushSales = std::function<QCoro::Task<QStringList>(json::Array records, std::optional<int> store)>;

    Pull pullCatalog;
    Pull pullCustomers;
    Pull pullTaxes;
    PushSales pushSales;
};
