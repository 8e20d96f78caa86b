/*
 * Keeps a reference to the API client, which must outlive it.
 */
#include "features/dashboard/DashboardProvider.h"

DashboardProvider::DashboardProvider(ApiClient& api, QObject* parent) : QObject(parent), api_(api) {}
