#pragma once
// Heavy headers compiled once per target.
#include <QtCore>
#include <QtGui/QColor>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <boost/json.hpp>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
