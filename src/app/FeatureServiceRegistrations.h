#pragma once
// What the core's services need from the features is handed to them here, at start-up and in the tests'
// set-up alike: the repositories a sync run reads and sends through. (The session the core follows is the
// features' AuthProvider, seen as its SignedInSession; the theme reads the tenant's profile colour from a
// SettingsRepository, seen as its ProfileColorSource.)

#include "core/services/sync/SyncRepositories.h"

class CustomersRepository;
class InventoryRepository;
class SalesRepository;
class TaxesRepository;

// The sync engine's pulls and sales push, through these repositories; they must outlive the engine.
SyncRepositories featureSyncRepositories(CustomersRepository& customers, InventoryRepository& inventory,
                                         SalesRepository& sales, TaxesRepository& taxes);
