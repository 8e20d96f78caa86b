/*
 * Passes the parent on, so Qt deletes the holder with it.
 */
#include "core/providers/SalesProvider.h"

SalesProvider::SalesProvider(QObject* parent) : QObject(parent) {}
