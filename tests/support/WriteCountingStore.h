#pragma once
// An offline store that counts its writes of each file ("cache_items.json", ...), through the store's own
// write seam.

#include "core/storage/AppDatabase.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QString>

#include <string_view>
#include <vector>

class WriteCountingStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    using AppDatabase::bucketDecodes;

    int writesOf(const char* file) const { return m_writes.value(QLatin1String(file)); }

protected:
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        if (auto* file = qobject_cast<QFileDevice*>(&device))
            ++m_writes[QFileInfo(file->fileName()).fileName()];
        return AppDatabase::writeFileBytes(device, pieces);
    }

private:
    QMap<QString, int> m_writes;
};
