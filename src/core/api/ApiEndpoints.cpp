/*
 * Builds request paths by joining fixed text around an id that has passed through segment(), so a
 * path comes back only with its ids checked and encoded. The functions are static and share no
 * state; a bad id throws while the path is being built, before the caller has anything to send.
 * Most paths are relative to the point-of-sale API root, while those starting with "/api/" are
 * whole server paths, which decides the family of ApiClient requests they belong to.
 */
#include "core/api/ApiEndpoints.h"

#include "core/api/ApiException.h"
#include "core/utils/ContactLinks.h"

#include <QUrl>

// The check compares the whole id, so only the exact texts "", "." and ".." are refused. An id
// that merely contains dots, such as "a..b" or "...", passes and is encoded below. Numeric ids
// have their own overload and skip this check.
QString ApiEndpoints::segment(const QString& id)
{
    // Encoded or not, the network layer resolves these: ".." would send the request one level up.
    if (id.isEmpty() || id == u"." || id == u"..")
        throw ApiException::refused(QStringLiteral("The request was not sent: \"%1\" is not a valid record id.").arg(id));
    // The third argument forces "." to be encoded, which toPercentEncoding would otherwise leave
    // alone: "a/b.1" becomes "a%2Fb%2E1". The result is plain ASCII, so fromLatin1 loses nothing.
    // Encoding twice is not harmless, since "%" is encoded too ("a%2Fb" would become "a%252Fb"),
    // so builders must be given the raw id. The qint64 overloads in the header do pass through
    // here twice, which works because digits and "-" stay as they are.
    return QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArray(), "."));
}

// A number has no character that needs encoding and is never empty, so this overload cannot
// refuse: 0 gives "0" and -5 gives "-5".
QString ApiEndpoints::segment(qint64 id) { return QString::number(id); }

// The fixed prefix ends in "/", so the encoded id becomes the last segment: "12" gives
// "/restaurant/tables/12". An empty id would leave the address of the list itself, which is why
// segment() throws instead.
QString ApiEndpoints::restaurantTable(const QString& id) { return QStringLiteral("/restaurant/tables/") + segment(id); }
QString ApiEndpoints::restaurantFloor(const QString& id) { return QStringLiteral("/restaurant/floors/") + segment(id); }
// The action follows the id as a segment of its own. An id cannot supply one: "7/status" goes in
// as "7%2Fstatus", so the path still names a single record followed by "/status".
QString ApiEndpoints::restaurantKotStatus(const QString& id) { return QStringLiteral("/restaurant/kot/") + segment(id) + QStringLiteral("/status"); }
QString ApiEndpoints::restaurantKotDismissAlarm(const QString& id) { return QStringLiteral("/restaurant/kot/") + segment(id) + QStringLiteral("/dismiss-alarm"); }
QString ApiEndpoints::restaurantSettle(const QString& id) { return QStringLiteral("/restaurant/orders/") + segment(id) + QStringLiteral("/settle"); }
QString ApiEndpoints::consignment(const QString& id) { return QStringLiteral("/consignments/") + segment(id); }
QString ApiEndpoints::consignmentDispatch(const QString& id) { return QStringLiteral("/consignments/") + segment(id) + QStringLiteral("/dispatch"); }
QString ApiEndpoints::consignmentReconcile(const QString& id) { return QStringLiteral("/consignments/") + segment(id) + QStringLiteral("/reconcile"); }
QString ApiEndpoints::consignmentFinalize(const QString& id) { return QStringLiteral("/consignments/") + segment(id) + QStringLiteral("/finalize"); }
QString ApiEndpoints::cashRegister(const QString& id) { return QStringLiteral("/cash-register/") + segment(id); }
QString ApiEndpoints::cashRegisterTransaction(const QString& id) { return QStringLiteral("/cash-register/") + segment(id) + QStringLiteral("/transaction"); }
QString ApiEndpoints::cashRegisterClose(const QString& id) { return QStringLiteral("/cash-register/") + segment(id) + QStringLiteral("/close"); }
QString ApiEndpoints::serviceOrder(const QString& id) { return QStringLiteral("/service-orders/") + segment(id); }
QString ApiEndpoints::serviceOrderStatus(const QString& id) { return QStringLiteral("/service-orders/") + segment(id) + QStringLiteral("/status"); }
// Starts at the server root with "/api/", unlike its neighbours, so it goes with the absolute
// requests of ApiClient, which accept only addresses under "/api/".
QString ApiEndpoints::leaveStatus(const QString& id) { return QStringLiteral("/api/tenant/hrm/leaves/") + segment(id) + QStringLiteral("/status"); }
QString ApiEndpoints::salePdf(const QString& id) { return QStringLiteral("/sales/") + segment(id) + QStringLiteral("/pdf"); }
QString ApiEndpoints::quotationPdf(const QString& id) { return QStringLiteral("/quotations/") + segment(id) + QStringLiteral("/pdf"); }
QString ApiEndpoints::quotation(const QString& id) { return QStringLiteral("/quotations/") + segment(id); }
QString ApiEndpoints::quotationConvert(const QString& id) { return QStringLiteral("/quotations/") + segment(id) + QStringLiteral("/convert"); }
QString ApiEndpoints::receivableReminder(const QString& id) { return QStringLiteral("/receivables/") + segment(id) + QStringLiteral("/reminder"); }
QString ApiEndpoints::payable(const QString& id) { return QStringLiteral("/payables/") + segment(id); }
QString ApiEndpoints::payablePay(const QString& id) { return QStringLiteral("/payables/") + segment(id) + QStringLiteral("/pay"); }
QString ApiEndpoints::customerLedger(const QString& id) { return QStringLiteral("/customers/") + segment(id) + QStringLiteral("/ledger"); }
QString ApiEndpoints::customerPayment(const QString& id) { return QStringLiteral("/customers/") + segment(id) + QStringLiteral("/payment"); }
// The path holds no verb and is the same one any other method on this product would use; deleting
// depends on the caller sending DELETE.
QString ApiEndpoints::inventoryDeleteProduct(const QString& id) { return QStringLiteral("/inventory/product/") + segment(id); }
QString ApiEndpoints::inventoryProductImage(const QString& id) { return QStringLiteral("/inventory/product/") + segment(id) + QStringLiteral("/image"); }
QString ApiEndpoints::category(const QString& id) { return QStringLiteral("/categories/") + segment(id); }
QString ApiEndpoints::brand(const QString& id) { return QStringLiteral("/brands/") + segment(id); }
QString ApiEndpoints::unit(const QString& id) { return QStringLiteral("/units/") + segment(id); }
QString ApiEndpoints::supplier(const QString& id) { return QStringLiteral("/suppliers/") + segment(id); }
QString ApiEndpoints::tax(const QString& id) { return QStringLiteral("/taxes/") + segment(id); }
QString ApiEndpoints::taxSetDefault(const QString& id) { return QStringLiteral("/taxes/") + segment(id) + QStringLiteral("/set-default"); }
QString ApiEndpoints::catalogLink(const QString& id) { return QStringLiteral("/catalog/") + segment(id); }
// Although it begins with "/tenant/", this has no "/api/" in front and is relative to the
// point-of-sale root like the paths around it.
QString ApiEndpoints::storefrontReview(const QString& id) { return QStringLiteral("/tenant/storefront/reviews/") + segment(id); }
QString ApiEndpoints::storefrontReviewToggleApproval(const QString& id) { return QStringLiteral("/tenant/storefront/reviews/") + segment(id) + QStringLiteral("/toggle-approval"); }
QString ApiEndpoints::storefrontInquiry(const QString& id) { return QStringLiteral("/tenant/storefront/inquiries/") + segment(id); }
QString ApiEndpoints::storefrontInquiryStatus(const QString& id) { return QStringLiteral("/tenant/storefront/inquiries/") + segment(id) + QStringLiteral("/status"); }
QString ApiEndpoints::settingsPaymentMethod(const QString& id) { return QStringLiteral("/settings/payment-methods/") + segment(id); }
QString ApiEndpoints::settingsPaymentMethodToggle(const QString& id) { return QStringLiteral("/settings/payment-methods/") + segment(id) + QStringLiteral("/toggle"); }
QString ApiEndpoints::user(const QString& id) { return QStringLiteral("/users/") + segment(id); }
QString ApiEndpoints::userRole(const QString& id) { return QStringLiteral("/users/") + segment(id) + QStringLiteral("/role"); }
QString ApiEndpoints::userCommission(const QString& id) { return QStringLiteral("/users/") + segment(id) + QStringLiteral("/commission"); }
QString ApiEndpoints::userPermissions(const QString& id) { return QStringLiteral("/users/") + segment(id) + QStringLiteral("/permissions"); }
QString ApiEndpoints::userResendInvite(const QString& id) { return QStringLiteral("/users/") + segment(id) + QStringLiteral("/resend-invite"); }
QString ApiEndpoints::userToggleStatus(const QString& id) { return QStringLiteral("/users/") + segment(id) + QStringLiteral("/toggle-status"); }
QString ApiEndpoints::deviceRevoke(const QString& id) { return QStringLiteral("/devices/") + segment(id) + QStringLiteral("/revoke"); }

QString ApiEndpoints::repairIntakeSheet(const QString& id) { return QStringLiteral("/api/tenant/repair/tickets/") + segment(id) + QStringLiteral("/intake-sheet"); }
// Both parts pass through segment(), so an empty type is refused just like an empty id. Type
// "invoice" with id "7" gives "/api/v1/documents/invoice/7/dispatch-options".
QString ApiEndpoints::documentDispatchOptions(const QString& type, const QString& id) { return QStringLiteral("/api/v1/documents/") + segment(type) + u'/' + segment(id) + QStringLiteral("/dispatch-options"); }
QString ApiEndpoints::documentPreviewModal(const QString& type, const QString& id) { return QStringLiteral("/api/v1/tenant/documents/") + segment(type) + u'/' + segment(id) + QStringLiteral("/preview-modal"); }
QString ApiEndpoints::receivableReminderSheet(const QString& documentId, const QString& documentType)
{
    // Only the document id is a path segment. The type sits in the query, where "." and ".." do
    // not change the path, so it is encoded by uriComponent and not checked by segment(). The
    // result already holds a "?", so a further parameter would have to be joined with "&".
    return QStringLiteral("/api/v1/tenant/receivables/") + segment(documentId) + QStringLiteral("/reminder-sheet?document_type=") +
           QString::fromLatin1(ContactLinks::uriComponent(documentType));
}
// Takes the numeric overload of segment(), so this builder does not refuse an id, whereas the
// message builder below takes text and can throw.
QString ApiEndpoints::chatConversationMessages(qint64 conversationId) { return QStringLiteral("/chat/conversations/") + segment(conversationId) + QStringLiteral("/messages"); }
QString ApiEndpoints::chatMessageReactions(const QString& messageId) { return QStringLiteral("/chat/messages/") + segment(messageId) + QStringLiteral("/reactions"); }
QString ApiEndpoints::chatPromotionDismiss(qint64 promotionId) { return QStringLiteral("/chat/promotions/") + segment(promotionId) + QStringLiteral("/dismiss"); }
