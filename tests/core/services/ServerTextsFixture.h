/*
 * Puts a fake preference store under the shared translations cache: two lambdas read and write a
 * hash, count the reads of each key and throw on demand.
 */
#pragma once

#include "core/services/TranslationsCache.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

// The server-text cache over an in-memory preference store, emptied before and after each test.
class ServerTextsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache is a singleton, so what an earlier test loaded must go first.
        TranslationsCache::instance().clear();
        TranslationsCache::instance().setStorage(
            [this](const QString& key) -> std::optional<QString> {
                // Counted before the failure check, so a read that throws counts as well.
                ++reads[key];
                if (failReads)
                    throw std::runtime_error("preferences unavailable");
                const auto it = prefs.constFind(key);
                return it == prefs.constEnd() ? std::nullopt : std::optional<QString>(*it);
            },
            [this](const QString& key, const QString& value) { prefs.insert(key, value); });
    }
    // The lambdas point into this fixture, which is about to be destroyed.
    void TearDown() override { TranslationsCache::instance().clear(); }

    static json::Object object(const char* text) { return json::parse(std::string_view(text)).as_object(); }

    QHash<QString, QString> prefs;
    QHash<QString, int> reads;
    bool failReads = false;
};
