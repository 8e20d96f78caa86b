/*
 * Hands the parent to QObject, so a given parent deletes it.
 */
#include "features/dashboard/SalesProvider.h"

SalesProvider::SalesProvider(QObject* parent) : QObject(parent) {}
