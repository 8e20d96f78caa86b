/*
 * Keeps the tenant's brands, categories, units and suppliers behind list, create, edit and delete
 * routes, and draws product images on request. One ListSpec per list drives the same four
 * handlers: applyRecord() checks and writes a record, listView() shapes what is sent back. The
 * records live in syncRecords() under the list's kind, shared by the handlers. A list can be set
 * to fail through setCatalogListMode(), which its handlers look up on every request after the
 * sign-in check.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>

namespace testserver {

namespace {

// One catalog list: its path, the kind its records are kept under, and the fields a record has beside its
// id and name (texts, then flags with their defaults).
struct ListSpec {
    const char* path;     // "/brands"
    const char* kind;     // "brands", the key of the answer and of the kept records
    // Sent as a string in every listed record, empty when the record has no such text.
    std::vector<const char*> texts;
    // The second value applies when neither the request nor the stored record has the flag.
    std::vector<std::pair<const char*, bool>> flags;
    // Texts that may be absent (null) rather than empty in a listed record.
    std::vector<const char*> nullableTexts;
};

const std::vector<ListSpec>& listSpecs()
{
    // Static because the route handlers keep references to these entries long after
    // installInventoryRoutes() has returned. The vector must not be changed once routes are
    // installed.
    static const std::vector<ListSpec> specs{
        {"/brands", "brands", {}, {{"active", true}}, {}},
        {"/categories", "categories", {"description"}, {{"active", true}}, {"type", "color"}},
        {"/units", "units", {"abbreviation"}, {}, {}},
        {"/suppliers", "suppliers", {"legal_name", "tax_id", "email", "phone", "city", "state"}, {{"active", true}}, {}},
    };
    return specs;
}

// The record as the list route gives it: exactly the fields of its kind.
json::Object listView(const ListSpec& spec, const json::Object& row)
{
    // Built up from nothing instead of copied from the row, so bookkeeping fields such as
    // external_id and updated_at stay out of the answers.
    json::Object o;
    // Passes the stored JSON value on as it is, so a numeric id stays a number.
    o["id"] = row.contains("id") ? row.at("id") : json::Value(nullptr);
    o["name"] = json::str(json::readString(row, "name"));
    // A missing text and an empty one both become null here, so clearing a category's color and
    // never setting it look the same to the client.
    for (const char* key : spec.nullableTexts) {
        const std::optional<QString> text = json::readOptString(row, key);
        o[key] = text && !text->isEmpty() ? json::str(*text) : json::Value(nullptr);
    }
    for (const char* key : spec.texts)
        o[key] = json::str(json::readString(row, key));
    for (const auto& [key, fallback] : spec.flags)
        o[key] = json::readBool(row, key, fallback);
    return o;
}

// Applies a create or an edit. A text the body leaves out keeps its value on an edit (the client sends
// every text of an edit, empty ones included, to clear them).
std::optional<ServerReply> applyRecord(const ListSpec& spec, json::Array& rows, json::Object& row,
                                       const json::Object& body)
{
    // The checks come before the first write to the row. Callers also pass a copy or a new object,
    // not the stored record, so a refusal leaves the kept list as it was.
    const QString name = json::readString(body, "name").trimmed();
    if (name.isEmpty())
        return invalidField("name", QStringLiteral("The name field is required."));
    // Names are unique within a list, ignoring case and outer blanks. The row is usually a copy,
    // so the address test does not recognise its stored original; the id comparison does. Unit 1
    // can go from "Piece" to "piece", but "KILOGRAM" is refused because unit 2 has that name.
    for (const json::Value& v : rows) {
        const json::Object* other = v.if_object();
        if (other && other != &row && idOf(*other) != idOf(row)
            && json::readString(*other, "name").trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return invalidField("name", QStringLiteral("The name has already been taken."));
    }
    // Looks at the body and not at the spec, so the check runs for every list, also for those that
    // keep no email. A blank email passes, which lets an edit clear it.
    const QString email = json::readString(body, "email").trimmed();
    if (!email.isEmpty() && !email.contains(u'@'))
        return invalidField("email", QStringLiteral("The email must be a valid email address."));

    row["name"] = json::str(name);
    // A nullable text the body leaves out is not created, so a new record may lack the key
    // altogether; listView() then gives null.
    for (const char* key : spec.nullableTexts) {
        if (body.contains(key))
            row[key] = json::str(json::readString(body, key).trimmed());
    }
    // The second condition matters on a create: a text that was not sent is stored as empty. On an
    // edit the key exists already and keeps its value.
    for (const char* key : spec.texts) {
        if (body.contains(key) || !row.contains(key))
            row[key] = json::str(json::readString(body, key).trimmed());
    }
    // The body's flag wins, then the row's own, then the default. A new brand sent without
    // "active" becomes active, while the same omission in an edit of the inactive "Fizz & Co"
    // leaves it inactive.
    for (const auto& [key, fallback] : spec.flags)
        row[key] = json::readBool(body, key, json::readBool(row, key, fallback));
    row["updated_at"] = json::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return std::nullopt;
}

// A small square picture in a colour of the product's name, sent inline as the generated image.
QString generatedImage(const QString& name, const QString& category)
{
    // Hashing makes the colour depend on name and category alone, so the same product gets the
    // same picture each time. The separator keeps "ab" with "c" apart from "a" with "bc".
    const QByteArray digest = QCryptographicHash::hash((name + u'|' + category).toUtf8(), QCryptographicHash::Sha1);
    // The cast to quint8 is needed because a char may be signed; a byte above 127 could turn into
    // a negative colour part.
    const QColor top{int(quint8(digest[0])), int(quint8(digest[1])), int(quint8(digest[2]))};
    // darker(160) divides the brightness by 1.6, which gives the lower end of the gradient.
    const QColor bottom = top.darker(160);
    QImage image(96, 96, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Runs from 0 in the first row to 1 in the last, row 95 of 96. The division needs a height
        // above 1.
        const qreal t = qreal(y) / (image.height() - 1);
        const QColor c = QColor::fromRgbF(top.redF() + (bottom.redF() - top.redF()) * t,
                                          top.greenF() + (bottom.greenF() - top.greenF()) * t,
                                          top.blueF() + (bottom.blueF() - top.blueF()) * t);
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, c);
    }
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer has to be open for writing before save() can put the PNG bytes into the array
    // behind it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The data URL carries the whole picture, so no further route has to serve it.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

// The list is named by its kind, "brands", not by its path "/brands". The mode lasts until it is
// set again, and ListMode::normal ends the failure.
void DemoTenant::setCatalogListMode(const QString& list, ListMode mode) { listModes_.insert(list, mode); }

void DemoTenant::installInventoryRoutes(MerkaTestServer& server)
{
    // The seeded lists beside the categories the catalog routes seed.
    syncRecords(QStringLiteral("brands")) = json::Array{
        json::Object{{"id", 1}, {"name", "Bean Bros"}, {"active", true}},
        json::Object{{"id", 2}, {"name", "Harbour Bakery"}, {"active", true}},
        json::Object{{"id", 3}, {"name", "Fizz & Co"}, {"active", false}},
    };
    // Assigning replaces whatever was kept under the kind, so the installation resets these lists.
    // "Dozen" has no abbreviation and shows how an empty text is listed.
    syncRecords(QStringLiteral("units")) = json::Array{
        json::Object{{"id", 1}, {"name", "Piece"}, {"abbreviation", "pcs"}},
        json::Object{{"id", 2}, {"name", "Kilogram"}, {"abbreviation", "kg"}},
        json::Object{{"id", 3}, {"name", "Litre"}, {"abbreviation", "l"}},
        json::Object{{"id", 4}, {"name", "Dozen"}, {"abbreviation", ""}},
    };
    // The second supplier leaves most texts empty and is inactive, so the list covers a sparse
    // record as well as a full one.
    syncRecords(QStringLiteral("suppliers")) = json::Array{
        json::Object{{"id", 1}, {"name", "Coastal Roasters"}, {"legal_name", "Coastal Roasters LLC"},
                     {"tax_id", "US-84-1234567"}, {"email", "orders@coastal-roasters.example"},
                     {"phone", "+15550140"}, {"city", "Portland"}, {"state", "OR"}, {"active", true}},
        json::Object{{"id", 2}, {"name", "Daily Dairy"}, {"legal_name", ""}, {"tax_id", ""}, {"email", ""},
                     {"phone", ""}, {"city", "Albany"}, {"state", "NY"}, {"active", false}},
    };

    // The failure a list is set to, if any.
    auto modeReply = [this](const ListSpec& spec) -> std::optional<ServerReply> {
        // A list that was never given a mode counts as normal, and no reply here means that the
        // handler goes on.
        switch (listModes_.value(QString::fromLatin1(spec.kind), ListMode::normal)) {
        case ListMode::normal: return std::nullopt;
        case ListMode::refuse: return failure(QStringLiteral("This action is not allowed."), 422);
        case ListMode::unavailable: return failure(QStringLiteral("Service temporarily unavailable."), 503);
        case ListMode::drop: return ServerReply::dropped();
        }
        return std::nullopt;
    };

    // Four routes per list. The handlers hold spec by reference, which works because listSpecs()
    // is static; kind and modeReply are locals and have to be copied. They also hold this, so the
    // tenant must live as long as the server can call them.
    for (const ListSpec& spec : listSpecs()) {
        const QString path = QString::fromLatin1(spec.path);
        const QString kind = QString::fromLatin1(spec.kind);

        // Sign-in is checked before the mode, so a signed-out request gets 401 even from a list
        // set to drop its answers.
        server.posRoute("GET", path, [this, &spec, kind, modeReply](RecordedRequest& request) {
            if (!isSignedIn(request))
                return failure(QStringLiteral("Unauthenticated."), 401);
            if (auto reply = modeReply(spec))
                return *reply;
            json::Array list;
            for (const json::Value& v : syncRecords(kind)) {
                if (const json::Object* row = v.if_object())
                    list.emplace_back(listView(spec, *row));
            }
            json::Object answer{{"success", true}};
            // The list is sent under its kind, as in {"success": true, "brands": [...]}.
            answer[spec.kind] = std::move(list);
            return ServerReply::json(answer);
        });

        server.posRoute("POST", path, [this, &spec, kind, modeReply](RecordedRequest& request) {
            if (!isSignedIn(request))
                return failure(QStringLiteral("Unauthenticated."), 401);
            if (auto reply = modeReply(spec))
                return *reply;
            // A reference to the kept list and not a copy; the append below would otherwise be
            // lost.
            json::Array& rows = syncRecords(kind);
            const json::Object body = bodyOf(request);
            // A create sent again after its answer was lost finds the record it made the first time.
            if (json::Object* existing = findByServerOrClientId(rows, json::readString(body, "external_id"))) {
                // The change is made on a copy and put in place only after applyRecord() has
                // accepted it, so a refused resend leaves the first record whole.
                json::Object updated = *existing;
                if (auto refused = applyRecord(spec, rows, updated, body))
                    return *refused;
                *existing = std::move(updated);
                // Answers 200 where a first create answers 201, so the client can tell that the
                // record was already there.
                return ServerReply::json(json::Object{{"success", true}, {"data", listView(spec, *existing)}});
            }
            // The client's external_id is stored with the new record; a repeated create is
            // recognised by it later.
            json::Object created{{"id", nextId(rows)}, {"external_id", json::str(json::readString(body, "external_id"))}};
            if (auto refused = applyRecord(spec, rows, created, body))
                return *refused;
            // Copied, not moved, because the answer still reads created.
            rows.emplace_back(created);
            return ServerReply::json(json::Object{{"success", true}, {"data", listView(spec, created)}}, 201);
        });

        server.posRoute("PUT", path + QStringLiteral("/{id}"), [this, &spec, kind, modeReply](RecordedRequest& request) {
            if (!isSignedIn(request))
                return failure(QStringLiteral("Unauthenticated."), 401);
            if (auto reply = modeReply(spec))
                return *reply;
            json::Array& rows = syncRecords(kind);
            // The path may carry the server's id or the client's own, so a client can edit a
            // record whose server id it never received.
            json::Object* row = findByServerOrClientId(rows, request.params.value(QStringLiteral("id")));
            if (!row)
                return failure(QStringLiteral("Record not found."), 404);
            // Starting from a copy keeps id and external_id, which applyRecord() does not take
            // from the body.
            json::Object updated = *row;
            if (auto refused = applyRecord(spec, rows, updated, bodyOf(request)))
                return *refused;
            *row = std::move(updated);
            return ServerReply::json(json::Object{{"success", true}, {"data", listView(spec, *row)}});
        });

        server.posRoute("DELETE", path + QStringLiteral("/{id}"), [this, &spec, kind, modeReply](RecordedRequest& request) {
            if (!isSignedIn(request))
                return failure(QStringLiteral("Unauthenticated."), 401);
            if (auto reply = modeReply(spec))
                return *reply;
            json::Array& rows = syncRecords(kind);
            const QString id = request.params.value(QStringLiteral("id"));
            for (auto it = rows.begin(); it != rows.end(); ++it) {
                const json::Object* row = it->if_object();
                if (row && (idOf(*row) == id || json::readString(*row, "external_id") == id)) {
                    // Erasing invalidates the iterator, so the handler returns at once and does
                    // not go on with the loop.
                    rows.erase(it);
                    return ServerReply::json(json::Object{{"success", true}, {"message", "Deleted."}});
                }
            }
            // Also the answer to a second delete of the same record, as the first one took it out
            // of the list.
            return failure(QStringLiteral("Record not found."), 404);
        });
    }

    // ---- the product image generator ----

    server.posRoute("GET", QStringLiteral("/ai-image/availability"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        return ServerReply::json(json::Object{{"success", true}, {"available", aiImageAvailable}});
    });

    server.posRoute("POST", QStringLiteral("/ai-image/generate"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Comes before the body is read: an account without the generator gets 403 even when the
        // name is missing too.
        if (!aiImageAvailable)
            return failure(QStringLiteral("Image generation is not available for this account."), 403);
        const json::Object body = bodyOf(request);
        const QString name = json::readString(body, "name").trimmed();
        if (name.isEmpty())
            return invalidField("name", QStringLiteral("The name field is required."));
        return ServerReply::json(json::Object{
            {"success", true}, {"image_url", json::str(generatedImage(name, json::readString(body, "category")))}});
    });
}

} // namespace testserver
