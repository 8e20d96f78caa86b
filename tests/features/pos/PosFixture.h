#pragma once
#include "features/cash_register/CashRegisterRepository.h"
#include "features/pos/HeldCartsStore.h"
#include "features/pos/PosProvider.h"
#include "support/SyncEngineFixture.h"

#include <memory>

// A cart engine over the demo tenant of a fresh test server: its own held-carts store (loaded), the sync
// engine of the fixture (made, not started) and connectivity driven by hand. The clock stands still at
// 2025-03-10 15:30 local time, the loyalty settings are the defaults and the user is an owner unless a test
// changes them.
class PosFixture : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        SyncEngineFixture::SetUp();
        registers = std::make_unique<CashRegisterRepository>(*api);
        held = std::make_unique<HeldCartsStore>(*prefs);
        run(held->load());
        makeEngine();
        pos = makePos();
    }

    std::unique_ptr<PosProvider> makePos()
    {
        auto p = std::make_unique<PosProvider>(*registers, *held, *inventory, *sales, *engine, connectivity);
        p->setClock([this] { return now; });
        p->setLoyaltySource([this] { return loyalty; });
        p->setUserSource([this] { return user; });
        return p;
    }

    static ProductModel product(const QString& id, double price, double taxRate = 0.0)
    {
        ProductModel p;
        p.id = id;
        p.name = QStringLiteral("Product ") + id;
        p.salePrice = price;
        p.taxRate = taxRate;
        return p;
    }

    // Adds `times` of the product (a new line, then increments).
    void add(const ProductModel& p, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            pos->addToCart(p);
    }

    static CustomerModel customer(const QString& id, double wallet = 0.0, qint64 points = 0)
    {
        CustomerModel c;
        c.id = id;
        c.name = QStringLiteral("Customer ") + id;
        c.phone = QStringLiteral("+1555010") + id;
        c.walletBalance = wallet;
        c.loyaltyPoints = points;
        c.pointsBalance = points;
        return c;
    }

    QDateTime now{QDate(2025, 3, 10), QTime(15, 30)};
    LoyaltySettings loyalty;
    // The user checkout asks for permissions: an owner unless a test changes it.
    std::optional<UserModel> user = [] {
        UserModel u;
        u.id = QStringLiteral("1");
        u.role = QStringLiteral("owner");
        return u;
    }();
    std::unique_ptr<CashRegisterRepository> registers;
    std::unique_ptr<HeldCartsStore> held;
    std::unique_ptr<PosProvider> pos;
};
