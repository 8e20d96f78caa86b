/*
 * Runs the quotation requests and holds the state the screens show. Saving, converting and
 * deleting each wrap their repository call in a function and hand it to one shared write path,
 * which reloads the list after a success. Since the provider can be destroyed while a request is
 * suspended, the coroutines hold what they need themselves and check that it still exists before
 * touching its members.
 */
#include "features/quotations/QuotationsProvider.h"

#include "core/api/ApiOutcome.h"
#include "core/utils/ErrorText.h"

#include <QPointer>

const QStringList QuotationsProvider::statuses = {QStringLiteral("draft"),    QStringLiteral("sent"),
                                                  QStringLiteral("accepted"), QStringLiteral("declined"),
                                                  QStringLiteral("expired"),  QStringLiteral("converted")};

QuotationsProvider::QuotationsProvider(std::unique_ptr<QuotationsRepository> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository))
{
}

QuotationsProvider::~QuotationsProvider() = default;

QuotationsProvider* QuotationsProvider::above(QObject* object)
{
    // At each level the object itself is tested first, then its direct children, so a provider
    // that is a sibling of an ancestor's branch is found too. Null when the chain ends without
    // one.
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* provider = qobject_cast<QuotationsProvider*>(o))
            return provider;
        if (auto* provider = o->findChild<QuotationsProvider*>(QString(), Qt::FindDirectChildrenOnly))
            return provider;
    }
    return nullptr;
}

std::vector<QuotationModel> QuotationsProvider::filteredQuotations() const
{
    const QString query = searchQuery_.trimmed().toLower();
    // An empty status filters nothing, just like an unset one.
    const bool anyStatus = !statusFilter_ || statusFilter_->isEmpty();
    std::vector<QuotationModel> out;
    for (const QuotationModel& q : quotations_) {
        const bool found = query.isEmpty() || q.quoteNumber.toLower().contains(query)
                           || q.customerName.toLower().contains(query);
        if (found && (anyStatus || q.status == *statusFilter_))
            out.push_back(q);
    }
    return out;
}

void QuotationsProvider::setSearchQuery(const QString& text)
{
    searchQuery_ = text;
    Q_EMIT changed();
}

void QuotationsProvider::setStatusFilter(std::optional<QString> status)
{
    statusFilter_ = std::move(status);
    Q_EMIT changed();
}

QCoro::Task<void> QuotationsProvider::loadQuotations()
{
    // Turns null when the provider is destroyed, which is how the code after the co_await knows
    // whether members may still be used.
    QPointer<QuotationsProvider> self(this);
    status_ = QuotationsStatus::loading;
    Q_EMIT changed();
    // This copy lives in the coroutine's frame and keeps the repository alive until the request
    // ends.
    std::shared_ptr<QuotationsRepository> repository = repository_;
    auto call = repository->fetchQuotations();
    ApiOutcome<std::vector<QuotationModel>> outcome = co_await attemptCall(std::move(call));
    if (!self)
        co_return;
    if (outcome.value) {
        quotations_ = std::move(*outcome.value);
        status_ = QuotationsStatus::loaded;
    } else {
        // The list is left as it was, so a failed reload does not lose the quotations loaded
        // earlier.
        errorMessage_ = outcome.failure;
        status_ = QuotationsStatus::error;
    }
    Q_EMIT changed();
}

// Taking `call` by value matters: a lambda coroutine reads its captures from the function object,
// which must therefore live in this frame until the call has finished.
QCoro::Task<bool> QuotationsProvider::write(std::function<QCoro::Task<void>(QuotationsRepository&)> call)
{
    QPointer<QuotationsProvider> self(this);
    isSaving_ = true;
    actionError_.reset();
    Q_EMIT changed();
    std::shared_ptr<QuotationsRepository> repository = repository_;
    std::optional<QString> failure;
    try {
        co_await call(*repository);
    } catch (const std::exception& e) {
        // An answer that cannot be read (a created quotation without its object) still ends the write.
        failure = errorText(e, QStringLiteral("The server's answer could not be read: ") + QString::fromUtf8(e.what()));
    }
    // The reload runs while isSaving_ is still true, so actions stay disabled until the list has
    // been fetched again. If the reload fails, that shows in status_ and errorMessage_, and the
    // write still returns true.
    if (self && !failure)
        co_await loadQuotations();
    // Checked again because the provider may have gone during the reload. The caller still gets
    // the write's own result.
    if (!self)
        co_return !failure;
    isSaving_ = false;
    actionError_ = failure;
    Q_EMIT changed();
    co_return !failure;
}

QCoro::Task<bool> QuotationsProvider::saveQuotation(std::optional<QString> customerId, QString customerName,
                                                    json::Array items, std::optional<QString> leadId, QString notes,
                                                    double discount, double tax, QString terms)
{
    // The arguments are captured by copy and no member is used, so the request does not depend on
    // the provider once started.
    std::function<QCoro::Task<void>(QuotationsRepository&)> call =
        [=](QuotationsRepository& repository) -> QCoro::Task<void> {
        co_await repository.saveQuotation(customerId, customerName, items, leadId, notes, discount, tax, terms);
    };
    co_return co_await write(std::move(call));
}

QCoro::Task<bool> QuotationsProvider::convertToSale(QString quotationId)
{
    // The list is not edited here: the converted quotation's new state arrives with the reload in
    // write.
    std::function<QCoro::Task<void>(QuotationsRepository&)> call =
        [quotationId](QuotationsRepository& repository) -> QCoro::Task<void> {
        co_await repository.convertToSale(quotationId);
    };
    co_return co_await write(std::move(call));
}

QCoro::Task<bool> QuotationsProvider::deleteQuotation(QString quotationId)
{
    // The row likewise stays listed until that reload replaces the list, and remains there if the
    // deletion fails.
    std::function<QCoro::Task<void>(QuotationsRepository&)> call =
        [quotationId](QuotationsRepository& repository) -> QCoro::Task<void> {
        co_await repository.deleteQuotation(quotationId);
    };
    co_return co_await write(std::move(call));
}
