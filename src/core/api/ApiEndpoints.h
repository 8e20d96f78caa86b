#pragma once
#include <QString>

// Builders of the API paths that carry a record id, relative to the point-of-sale API root. Each id is
// percent-encoded as one path segment ("." included), so an id holding "/" or "?" cannot retarget a
// request; digits and UUIDs come out unchanged. An id that is empty, "." or ".." names no record (the
// network layer would resolve it to the list or its parent): every builder refuses it with
// ApiException::refused. Which method goes with a path is the caller's choice.
class ApiEndpoints {
public:
    // The text form of an id as it goes into a path; refuses "", "." and "..".
    static QString segment(const QString& id);
    static QString segment(qint64 id);

    static QString restaurantTable(const QString& id);
    static QString restaurantTable(qint64 id) { return restaurantTable(segment(id)); }
    static QString restaurantFloor(const QString& id);
    static QString restaurantKotStatus(const QString& id);
    static QString restaurantKotStatus(qint64 id) { return restaurantKotStatus(segment(id)); }
    static QString restaurantKotDismissAlarm(const QString& id);
    static QString restaurantKotDismissAlarm(qint64 id) { return restaurantKotDismissAlarm(segment(id)); }
    static QString restaurantSettle(const QString& id);
    static QString consignment(const QString& id);
    static QString consignmentDispatch(const QString& id);
    static QString consignmentReconcile(const QString& id);
    static QString consignmentFinalize(const QString& id);
    static QString cashRegister(const QString& id);
    static QString cashRegisterTransaction(const QString& id);
    static QString cashRegisterClose(const QString& id);
    static QString serviceOrder(const QString& id);
    static QString serviceOrderStatus(const QString& id);
    // A server path (not under the point-of-sale root): the status change of a leave request.
    static QString leaveStatus(const QString& id);
    static QString salePdf(const QString& id);
    static QString quotationPdf(const QString& id);
    static QString quotation(const QString& id);
    static QString quotationConvert(const QString& id);
    static QString receivableReminder(const QString& id);
    static QString payable(const QString& id);
    static QString payable(qint64 id) { return payable(segment(id)); }
    static QString payablePay(const QString& id);
    static QString payablePay(qint64 id) { return payablePay(segment(id)); }
    static QString customerLedger(const QString& id);
    static QString customerPayment(const QString& id);
    static QString inventoryDeleteProduct(const QString& id);
    static QString inventoryDeleteProduct(qint64 id) { return inventoryDeleteProduct(segment(id)); }
    static QString inventoryProductImage(const QString& id);
    static QString category(const QString& id);
    static QString brand(const QString& id);
    static QString unit(const QString& id);
    static QString supplier(const QString& id);
    static QString tax(const QString& id);
    static QString taxSetDefault(const QString& id);
    static QString catalogLink(const QString& id);
    static QString storefrontReview(const QString& id);
    static QString storefrontReviewToggleApproval(const QString& id);
    static QString storefrontInquiry(const QString& id);
    static QString storefrontInquiryStatus(const QString& id);
    static QString settingsPaymentMethod(const QString& id);
    static QString settingsPaymentMethodToggle(const QString& id);
    static QString user(const QString& id);
    static QString userRole(const QString& id);
    static QString userCommission(const QString& id);
    static QString userPermissions(const QString& id);
    static QString userResendInvite(const QString& id);
    static QString userToggleStatus(const QString& id);
    static QString deviceRevoke(const QString& id);

    // Document paths on the server root (not under the point-of-sale API root); `type` and `id` are checked
    // and encoded like ids.
    static QString repairIntakeSheet(const QString& id);
    static QString documentDispatchOptions(const QString& type, const QString& id);
    static QString documentPreviewModal(const QString& type, const QString& id);
    // The reminder sheet of a receivable's document, its type as the query parameter "document_type".
    static QString receivableReminderSheet(const QString& documentId, const QString& documentType);
    static QString chatConversationMessages(qint64 conversationId);
    static QString chatMessageReactions(const QString& messageId);
    static QString chatPromotionDismiss(qint64 promotionId);
};
