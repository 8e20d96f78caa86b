#pragma once
// Headers most sources include, compiled once per target. Kept to what a majority uses: every header in
// here is loaded by every compile, so a whole Qt module costs more than it saves.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtNetwork/QNetworkReply>
#include <boost/json.hpp>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
