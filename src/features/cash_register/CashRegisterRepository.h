#pragma once
#include "core/api/ApiClient.h"
#include "core/models/CashRegisterModel.h"
#include "core/models/CashRegisterTransactionModel.h"
#include "features/cash_register/CashRegisterDetail.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

// The server's register shifts: the current one, past ones, one shift's detail, and opening, closing and cash
// movements. Holds only the API client. Every call fails with ApiException: the client's own unchanged,
// and `unreadableAnswerMessage` (without a status) for an answer of the wrong shape, such as an amount
// sent as text or a missing "register" object.
class CashRegisterRepository {
public:
    static const QString unreadableAnswerMessage;

    explicit CashRegisterRepository(ApiClient& api) : api_(&api) {}

    ApiClient& api() const { return *api_; }

    // GET "/cash-register/current": its "register" object, none when it is missing, null or not an object
    // (no register is open).
    QCoro::Task<std::optional<CashRegisterModel>> fetchCurrent();
    // GET "/cash-register/history": its "registers", in the server's order.
    QCoro::Task<std::vector<CashRegisterModel>> fetchHistory();
    QCoro::Task<CashRegisterDetail> fetchDetail(QString id);
    // The notes go only when not empty; the amounts always, as numbers.
    QCoro::Task<CashRegisterModel> openRegister(double openingFloat, QString notes);
    QCoro::Task<CashRegisterModel> closeRegister(QString id, double counted, QString notes);
    // `type` is "cash_in" or "cash_out", `category` its reason code.
    QCoro::Task<CashRegisterTransactionModel> recordTransaction(QString id, QString type, QString category,
                                                                double amount, QString reason);

private:
    ApiClient* api_;
};
