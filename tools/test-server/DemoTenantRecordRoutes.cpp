/*
 * Takes file uploads, serves them back, deletes them, and searches the tenant's customers. Uploads
 * live in memory in a map that the three upload handlers share; it is separate from the tenant's
 * records and disappears with the routes. An upload gets an id and an address made of id and file
 * name, and download and delete look the file up by that id. The customer search only reads the
 * tenant's company and customer data.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QHash>

#include <memory>

namespace testserver {

namespace {

// One stored file, kept under its id. The name is part of the download address, so a download must
// repeat it exactly.
struct StoredUpload {
    QByteArray bytes;
    QByteArray mime;
    QString name;
};

} // namespace

// The map and the id counter are held by shared pointers copied into the handlers, so they live on
// after this method returns. Calling it again would start with an empty map and ids from 1.
void DemoTenant::installRecordRoutes(MerkaTestServer& server)
{
    // Files uploaded by the file components of server pages. "?answer=" picks the shape of the answer:
    // "nested" (the address only under data.file.url), "no-url" (stored, but no address named); anything
    // else answers with the address at the top and under "data". Executables and empty files are refused.
    auto uploads = std::make_shared<QHash<QString, StoredUpload>>();
    // Advances only when a file is accepted and never goes back, so a deleted id is not handed out
    // again.
    auto nextId = std::make_shared<int>(1);
    // Kept so that the base address is asked for at each upload and not at installation.
    MerkaTestServer* srv = &server;
    server.route("POST", QStringLiteral("/api/tenant/uploads"), [this, uploads, nextId, srv](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        std::optional<RecordedRequest::FormPart> file;
        // The first field present wins, even if its content is empty: with an empty "file" and a
        // filled "logo" the request is refused below.
        for (const char* field : {"file", "logo", "attachment", "image", "document"}) {
            file = request.multipartField(field);
            if (file)
                break;
        }
        // The error is reported under "file" whichever of the five field names the client used.
        if (!file || file->content.isEmpty())
            return ServerReply::json(json::Object{{"success", false},
                                                  {"message", "The file field is required."},
                                                  {"errors", json::Object{{"file", json::Array{"The file field is required."}}}}},
                                     422);
        // The fallback name has no dot, so an upload that ends up with it is refused by the next
        // check.
        const QString name = RecordedRequest::plainFileName(file->fileName, QStringLiteral("upload"));
        static const QStringList blocked{QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("sh"),
                                         QStringLiteral("js"), QStringLiteral("msi"), QStringLiteral("php")};
        // Only the part after the last dot counts, in lower case: "setup.EXE" gives "exe" and is
        // refused. A name without a dot is refused too.
        if (!name.contains(u'.') || blocked.contains(name.section(u'.', -1).toLower()))
            return ServerReply::json(json::Object{{"success", false},
                                                  {"message", "This type of file cannot be uploaded."},
                                                  {"errors", json::Object{{"file", json::Array{"This type of file cannot be uploaded."}}}}},
                                     422);
        const QString id = QString::number((*nextId)++);
        // The type is derived from the file name, not from what the client declared. Storing comes
        // before the answer is chosen, so the file is kept in all three answer shapes.
        uploads->insert(id, StoredUpload{file->content, RecordedRequest::mimeTypeOf(name), name});
        // The first accepted file, if named "logo.png", gets "/storage/uploads/1/logo.png".
        const QString path = QStringLiteral("/storage/uploads/%1/%2").arg(id, name);
        const QString url = srv->baseUrl() + path;
        const QString answer = request.queryValue(QStringLiteral("answer"));
        if (answer == u"no-url")
            return ServerReply::json(json::Object{{"success", true}, {"message", "File stored."}, {"id", json::str(id)}});
        if (answer == u"nested")
            return ServerReply::json(json::Object{{"success", true},
                                                  {"data", json::Object{{"file", json::Object{{"id", json::str(id)}, {"url", json::str(url)}}}}}});
        return ServerReply::json(json::Object{{"success", true},
                                              {"id", json::str(id)},
                                              {"url", json::str(url)},
                                              {"path", json::str(path)},
                                              {"data", json::Object{{"url", json::str(url)}, {"name", json::str(name)},
                                                                    {"size", qint64(file->content.size())}}}});
    });
    server.route("GET", QStringLiteral("/storage/uploads/{id}/{name}"), [uploads](RecordedRequest& request) {
        const auto found = uploads->constFind(request.params.value(QStringLiteral("id")));
        // Id and name must both match, so a right id with another name is also a 404.
        if (found == uploads->constEnd() || found->name != request.params.value(QStringLiteral("name")))
            return ServerReply::text("Not found", 404);
        return ServerReply::bytes(found->bytes, found->mime);
    });
    server.route("DELETE", QStringLiteral("/api/tenant/uploads/{id}"), [this, uploads](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // The demo page's logo was never uploaded in this run: removing it always works.
        const QString id = request.params.value(QStringLiteral("id"));
        // Uploaded ids are numbers in text form and cannot clash with "logo". For the others
        // remove() reports whether the entry existed, so deleting the same file twice gives a 404
        // the second time.
        if (id != u"logo" && !uploads->remove(id))
            return failure(QStringLiteral("The file was not found."), 404);
        return ServerReply::json(json::Object{{"success", true}, {"message", "File deleted."}});
    });
    // The CRM search of the customer selector: name or phone containing the query, at most 20 rows, each with
    // its "server_id" (the record's id on the platform) beside the device-side "id".
    server.route("GET", QStringLiteral("/api/tenant/customers/search"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QString query = request.queryValue(QStringLiteral("query")).trimmed();
        const QString symbol = json::readString(company_, "currency_symbol", QStringLiteral("$"));
        json::Array rows;
        for (const json::Value& entry : customers_) {
            const json::Object* customer = entry.if_object();
            // Once 20 rows are collected the remaining customers are skipped, so the result is the
            // first 20 matches in stored order.
            if (!customer || rows.size() >= 20)
                continue;
            const QString name = json::readString(*customer, "name");
            const QString phone = json::readString(*customer, "phone");
            // An empty query matches everyone. Names ignore case, while phone numbers are compared
            // as written: "555 12" does not find "55512".
            if (!query.isEmpty() && !name.contains(query, Qt::CaseInsensitive) && !phone.contains(query))
                continue;
            // A customer with id 7 is returned with "server_id" 7 and "id" "local-7". The lookup
            // has no fallback, so each customer record needs an id.
            const QString id = json::textForm(customer->at("id"));
            rows.push_back(json::Object{{"server_id", customer->at("id")},
                                        {"id", json::str(QStringLiteral("local-") + id)},
                                        {"name", json::str(name)},
                                        {"phone", json::str(phone)},
                                        {"balance_due", json::readDouble(*customer, "balance_due")},
                                        {"currency_symbol", json::str(symbol)}});
        }
        return ServerReply::json(json::Object{{"customers", rows}, {"query", json::str(query)}});
    });
}

} // namespace testserver
