#pragma once
// The list reads of the repositories that keep a server list for offline use.
//
// The server is asked first. Its answer replaces the cached bucket (named for the client's company, user
// and store), except that records with a change still waiting in the outbox keep their cached row (an
// optimistic row stays visible) or stay out (a delete waits), and the list comes back as the bucket now
// shows it. An answer without its list, or with an element that is not an object, fails as
// json::TypeError and leaves the cache as it was: a lost list never reads as "no records". When the
// server cannot give the list (an ApiException of any kind), the cached rows are the answer, and the
// exception reaches the caller only when there are none. An answer that arrives after
// the client moved to another company, user or store is given to the caller but never cached: it belongs
// to the scope it was asked in.
//
// Given a batch, the replace goes into it instead of the store, and the records come back as the server
// gave them: the caller writes the batch (with other lists, in one write) and reads the bucket for what it
// kept. When the server cannot give the list, a batch gets nothing and the exception reaches the caller
// whether or not rows are cached: the cache stays, and the run can say the list was not refreshed.

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/models/ModelList.h"
#include "core/storage/CacheBatch.h"
#include "core/storage/AppDatabase.h"
#include "core/utils/LargePages.h"
#include "core/utils/OffThread.h"

#include <QCoroTask>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CachedList {
public:
    // GET `path`, the answer's list under `key` (every element an object, read with Model::fromJson), cached
    // in the bucket `name`; `entity` names the kind of record whose queued changes the bucket shows, and
    // `effects` the queued changes of other kinds that alter its rows.
    template <typename Model>
    static QCoro::Task<std::vector<Model>> read(ApiClient& api, AppDatabase& store, QString path, std::string key,
                                                QString name, QString entity, CacheBatch* batch = nullptr,
                                                std::vector<WaitingChanges::Effect> effects = {})
    {
        const QString bucket = api.cacheBucket(name);
        const OutboxScope scope = OutboxScope::of(api);
        std::vector<Model> models;
        std::optional<ApiException> failure;
        try {
            const json::Object answer = co_await api.get(path);
            models = ModelList::fromValues<Model>(ApiAnswer::requiredObjects(ApiAnswer::body(answer), key));
        } catch (const ApiException& e) {
            failure = e;
        }

        if (!failure) {
            if (OutboxScope::of(api) == scope) {
                // a named value: GCC 12 mishandles temporaries here
                WaitingChanges waiting{entity, scope, std::move(effects)};
                if (batch)
                    batch->replace(bucket, ModelList::toRows(models), std::move(waiting));
                else
                    co_await replace(store, bucket, models, std::move(waiting));
            }
            co_return models;
        }

        if (batch) // a sync run keeps the cached rows as they are, and says the list was not refreshed
            throw *failure;
        std::vector<Model> cached = co_await records<Model>(store, bucket);
        if (cached.empty())
            throw *failure;
        co_return cached;
    }

    // The cached bucket's rows read into records. The rows are decoded and the records built beside the event
    // loop, in chunks on several threads, from a copy the store hands out: a catalog of 100k products would
    // otherwise hold the window for a second. A bucket the store's reading rules must mend first is read
    // row by row on the event loop, which applies them (see AppDatabase::readCacheRows).
    template <typename Model>
    static QCoro::Task<std::vector<Model>> records(AppDatabase& store, QString bucket)
    {
        struct Built {
            std::vector<Model> models;
            bool damaged = false;
        };
        AppDatabase::CacheRead read = store.beginCacheRead(bucket);
        // The task is named, the lambda made outside the co_await: GCC 12 destroys temporaries of a co_await
        // expression twice, which would release the read's state once too often.
        QCoro::Task<Built> building = OffThread::run([read]() mutable {
            Built out;
            if (!read.scan()) {
                out.damaged = true;
                return out;
            }
            reserveLarge(out.models, read.size());
            out.models.resize(read.size());
            std::atomic<bool> whole{true};
            OffThread::forEachChunk(read.size(), 2048, [&](std::size_t begin, std::size_t end) {
                const auto build = [&out](std::size_t index, const json::Value& row) {
                    out.models[index] = Model::fromJson(row);
                };
                if (!read.rows(begin, end, build))
                    whole = false;
            });
            out.damaged = !whole;
            if (out.damaged)
                out.models.clear();
            read.release();
            return out;
        });
        Built built = co_await std::move(building);
        store.finishCacheRead(read, built.damaged);
        if (!built.damaged)
            co_return std::move(built.models);
        std::vector<Model> models;
        AppDatabase::RowVisitor take = [&models](const json::Value& row, std::size_t count) {
            if (models.empty() && count > 0)
                models.reserve(count);
            models.push_back(Model::fromJson(row));
        };
        co_await store.readCacheRows(std::move(bucket), std::move(take));
        co_return models;
    }

private:
    // The records of a large catalog fill tens of megabytes of fresh memory at once: it is mapped ahead, on
    // several threads, instead of a page fault for every page on whichever thread first touches it.
    template <typename T>
    static void reserveLarge(std::vector<T>& items, std::size_t count)
    {
        items.reserve(count);
        mapLargePagesAhead(items.data(), count * sizeof(T));
    }

public:
    // Replaces `bucket` with the records' rows, keeping what still waits in the outbox, and brings `models`
    // in line with the bucket.
    template <typename Model>
    static QCoro::Task<void> replace(AppDatabase& store, QString bucket, std::vector<Model>& models,
                                     WaitingChanges waiting)
    {
        const KeptRows kept = co_await store.replaceCacheBucket(bucket, ModelList::toRows(models), waiting);
        kept.applyTo(models);
    }
};
