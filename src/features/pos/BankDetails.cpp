/*
 * Finds the payment method a key stands for and draws its display name and bank details from it.
 * methodLabel() and metadataFor() share one lookup, so a key means the same method to both. rows()
 * then turns the metadata into captioned lines for display.
 */
#include "features/pos/BankDetails.h"

#include "l10n/AppLocalizations.h"

#include <algorithm>

namespace {

// Null and blank values both come out as an empty string, which the callers take as "nothing to
// show".
QString printed(const json::Value& value)
{
    if (value.is_null())
        return {};
    return json::textForm(value).trimmed();
}

} // namespace

QString BankDetails::methodKey(const PaymentMethodModel& method) { return method.code.isEmpty() ? method.id : method.code; }

namespace {

// Matches by id as well as by key: a method with id "7" and code "upi" is found by either. The
// pointer leads into `methods` and is valid only while that vector lives unchanged; null means no
// match.
const PaymentMethodModel* methodChosenBy(const std::vector<PaymentMethodModel>& methods, const QString& key)
{
    const auto found = std::find_if(methods.begin(), methods.end(), [&](const PaymentMethodModel& m) {
        return BankDetails::methodKey(m) == key || m.id == key;
    });
    return found == methods.end() ? nullptr : &*found;
}

} // namespace

QString BankDetails::methodLabel(const std::vector<PaymentMethodModel>& methods, const QString& key)
{
    const PaymentMethodModel* found = methodChosenBy(methods, key);
    return found && !found->name.trimmed().isEmpty() ? found->name : key;
}

std::optional<json::Object> BankDetails::metadataFor(const std::vector<PaymentMethodModel>& methods,
                                                     const QString& selectedKey)
{
    const PaymentMethodModel* found = methodChosenBy(methods, selectedKey);
    if (!found)
        return std::nullopt;
    // Judged by the method's own key, not by `selectedKey`: a method picked by its id "7" still
    // counts as UPI if its code is "UPI". Parts of a key are enough, so "bank_transfer" passes
    // too.
    const QString key = methodKey(*found).toLower();
    if (!key.contains(QStringLiteral("bank")) && !key.contains(QStringLiteral("transfer")) &&
        !key.contains(QStringLiteral("upi")))
        return std::nullopt;
    if (!found->metadata)
        return std::nullopt;
    const json::Object& metadata = *found->metadata;
    // Looks at every entry, also those rows() has no caption for, so metadata can be returned for
    // which rows() gives an empty list.
    const bool anyValue = std::any_of(metadata.begin(), metadata.end(),
                                      [](const auto& entry) { return !printed(entry.value()).isEmpty(); });
    if (!anyValue)
        return std::nullopt;
    return metadata;
}

std::vector<std::pair<QString, QString>> BankDetails::rows(const json::Object& metadata)
{
    // Each field with the key of its caption.
    static const std::pair<const char*, const char*> table[] = {
        {"bank_name", "bankDetailBank"},   {"holder_name", "bankDetailHolder"}, {"account_no", "bankDetailAccountNo"},
        {"ifsc_code", "bankDetailIfsc"},   {"upi_id", "bankDetailUpiId"},
    };
    const AppLocalizations texts = AppLocalizations::current();
    std::vector<std::pair<QString, QString>> out;
    // Walks the table rather than the metadata, which fixes the order of the rows whatever order
    // the entries arrived in.
    for (const auto& [key, label] : table) {
        const json::Value* value = metadata.if_contains(key);
        if (!value)
            continue;
        const QString text = printed(*value);
        if (!text.isEmpty())
            out.emplace_back(texts.text(QString::fromLatin1(label)), text);
    }
    return out;
}
