#pragma once
#include "core/api/ApiException.h"
#include "core/json/Json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AppPreferences;
class SecureStorageService;
class QNetworkReply;
class QNetworkRequest;
class QHttpMultiPart;

// The one client of the platform server. Every request reads the server address, the token and the
// language anew, carries the headers of its own preparation, and ends in a JSON object or an ApiException
// through one envelope rule. Redirects are never followed (a 3xx reaches the envelope rule, and the bearer
// token never travels to where a redirect points), and no request waits forever.
class ApiClient : public QObject {
    Q_OBJECT
public:
    // Query parameters in the order given; keys and values are percent-encoded as RFC 3986 asks
    // (a space is "%20", never "+").
    using Query = std::vector<std::pair<QString, QString>>;
    using Fields = std::vector<std::pair<QString, QString>>;
    // Headers of one request, beyond the usual ones; sent only to the configured server.
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

    struct Bounds {
        // Connecting and sending the request.
        int connectMs = 15000;
        // After the request is sent, the longest silence accepted from a server that took the connection.
        // Reports and PDFs can take a while to build on the server; a minute of total silence is not that.
        int silenceMs = 60000;
        // Reads of the server address, token and language before a request.
        int storeReadMs = 5000;
        // The largest answer read, a JSON answer and a download; a larger one is refused as it arrives.
        qint64 maxJsonBytes = qint64(512) << 20;
        qint64 maxDownloadBytes = qint64(256) << 20;
        // Once the answer began, its body must come at least this fast over every window of this length
        // (an answer that ends within the window is never cut), or the request ends as timed out.
        qint64 minBytesPerSecond = 1024;
        int rateWindowMs = 60000;
        // The most text of a list answer (getEach) waiting to be decoded on its reading thread; the rest waits
        // in the network's buffers meanwhile.
        qint64 listQueueBytes = qint64(8) << 20;
    };

    ApiClient(AppPreferences& preferences, SecureStorageService& secureStore, QObject* parent = nullptr);
    ~ApiClient() override;

    // ---- JSON request families (envelope rule) ----
    QCoro::Task<json::Object> get(QString path, Query query = {});
    // As get(), with `headers` added (a secret that must not travel in the address, which logs and proxies
    // keep). A header whose value holds a line break is not sent.
    QCoro::Task<json::Object> getWithHeaders(QString path, Query query, Headers headers);
    // What becomes of the elements of a long list as the answer is decoded.
    struct ListReading {
        // A list begins, in the answer or in its "data" object (`inData`), with the length the answer
        // announced (0 when it announced none), for a caller that sizes what it builds from the elements.
        // An answer that holds the key twice begins the list again: get() keeps the last of the two, so
        // what came of the earlier one at that place is to be dropped.
        std::function<void(bool inData, std::size_t answerSize)> begin;
        // An element of the list, valid during the call; it may be moved from.
        std::function<void(json::Value& element, bool inData)> each;
        // Where given, the memory each element is built in (asked for as the element begins), so that the
        // element can be moved out of `each` and kept without a copy; else the reader's own, reused.
        std::function<boost::json::storage_ptr()> storage;
    };
    // As get(), except that the elements of the list under `key` (in the answer or in its "data" object) go
    // to `reading` one at a time as the answer arrives, and the list comes back empty: a catalog of 100k
    // products is never held as a tree, nor as text. The answer is decoded on a thread of its own, which calls
    // `reading`'s functions (copies of them), one call at a time: what they fill is the caller's once the
    // request ended, and must be shared (the reading may outlive the caller's wait), never the event loop's
    // live state. An exception of its functions ends the request and reaches the caller.
    QCoro::Task<json::Object> getEach(QString path, std::string key, ListReading reading);
    QCoro::Task<json::Object> post(QString path, std::optional<json::Value> data = std::nullopt);
    QCoro::Task<json::Object> put(QString path, json::Value data);
    // The relative DELETE ("delete" is a C++ keyword).
    QCoro::Task<json::Object> del(QString path);
    QCoro::Task<json::Object> getAbsolute(QString path, Query query = {});
    QCoro::Task<json::Object> postAbsolute(QString path, std::optional<json::Value> data = std::nullopt);
    QCoro::Task<json::Object> putAbsolute(QString path, json::Value data);
    // The absolute families above and below keep to the configured origin and to "/api/" under the server
    // address; anything else is refused before it is sent (ApiException::refused).
    // A server-described request: only on the configured origin and under "/api/".
    QCoro::Task<json::Object> requestAbsolute(QString path, QString method,
                                              std::optional<json::Value> data = std::nullopt);

    // The answer of a request read without the envelope rule: its status and its body decoded as JSON
    // (none when the body is empty or not JSON).
    struct RawAnswer {
        int status = 0;
        std::optional<json::Value> body;
        bool isSuccess() const { return status >= 200 && status < 300; }
    };
    // A server-described request under the same rules as requestAbsolute (origin, "/api/", methods,
    // bounds), for screens that read the status themselves. It carries no language headers: only the
    // token, "Accept", "Content-Type" with a body, and the store. Any status comes back as an answer; only
    // a request that got none (refused, time-out, no connection) fails with an ApiException.
    QCoro::Task<RawAnswer> requestRaw(QString path, QString method, std::optional<json::Value> data = std::nullopt);
    // A relative POST whose "X-Store-Id" is `storeId` for this request only.
    QCoro::Task<json::Object> postForStore(QString path, json::Value data, int storeId);
    QCoro::Task<json::Object> postMultipart(QString path, QByteArray fileBytes, QString fieldName, QString fileName);
    QCoro::Task<json::Object> postMultipartAbsolute(QString path, QByteArray fileBytes, QString fieldName,
                                                    QString fileName);
    QCoro::Task<json::Object> postMultipartWithFields(QByteArray fileBytes, Fields fields, QString fileName);

    // ---- downloads (statuses below 300 only; a 401 calls onUnauthorized first) ----
    QCoro::Task<QString> getRaw(Query query);
    QCoro::Task<QByteArray> getBytes(QString path);
    QCoro::Task<QByteArray> getBytesAbsolute(QString pathOrUrl);

    QCoro::Task<QString> currentBaseUrl();
    // "<name>@<company id or unknown>:<user id or unknown>:<store id or primary>"
    QString cacheBucket(const QString& name) const;

    std::optional<int> storeId;
    std::optional<QString> companyId;
    std::optional<QString> userId;
    std::function<void()> onUnauthorized;
    // The last server address read; a first value screens may read synchronously.
    QString baseUrl;

    void setBounds(Bounds bounds) { bounds_ = bounds; }
    const Bounds& bounds() const { return bounds_; }

    // What the last finished request to the configured server found: true when the server answered (with
    // any status), false when no answer came (refused, unreachable, timed out, cut short, or a success
    // whose body was not the platform's JSON); none before the first. A request to another origin (a
    // picture on a CDN) and one refused before it was sent do not count. A working network says nothing
    // of the server: this does.
    std::optional<bool> serverAnswered() const { return serverAnswered_; }
    QNetworkAccessManager& network() { return network_; }

    // The messages of the client, word for word, in English; a request fails with them in the current
    // language.
    static const QString redirectMessage;
    static const QString timeoutMessage;
    static const QString unreachableMessage;
    // The peer ended the connection before the whole answer came (a body shorter than announced, a chunked
    // body without its last chunk, a reset): no answer, whatever its status said.
    static const QString cutShortMessage;
    // A successful status with a body that is not JSON (a captive portal's sign-in page, a proxy's notice, a
    // text cut where it happened to end): not the platform's answer, so no answer.
    static const QString unreadableMessage;
    // An answer larger than `limit` bytes: a JSON answer, or a download.
    static QString tooLargeMessage(qint64 limit, bool download);

    // The envelope rule and message extraction, exposed for callers that decode an answer themselves.
    static QString extractMessage(const json::Object& map);

Q_SIGNALS:
    // serverAnswered() changed.
    void serverContactChanged();

private:
    enum class Family { Json, Download };
    enum class Target { Relative, Absolute, FullUrl };

    struct Request {
        QByteArray method;
        Target target = Target::Relative;
        QString path;
        Query query;
        std::optional<json::Value> body;
        std::optional<int> storeOverride;
        Headers headers;
        bool download = false; // the download bound, not the JSON one
        // The language headers: server-described sheets and lists send only the token, "Accept",
        // "Content-Type" and the store.
        bool languageHeaders = true;
        // Multipart: the file and its part name, optional form fields.
        bool multipart = false;
        QByteArray fileBytes;
        QString fieldName;
        QString fileName;
        Fields fields;
        // getEach: the list read out of the answer as it arrives.
        const ListReading* list = nullptr;
        std::string listKey;
    };

    struct Response {
        // None when no whole answer came: none at all, or one cut short, timed out or refused as too large.
        std::optional<int> status;
        // A download's body.
        QByteArray body;
        // A JSON request's body, decoded as it arrived (the text is not kept): none when it was empty or
        // not JSON (`unreadable`).
        std::optional<json::Value> value;
        bool unreadable = false;
        bool timedOut = false;
        bool tooLarge = false;
        bool cutShort = false;
        qint64 limit = 0;
        bool download = false;
        int networkError = 0;
        QString errorString;
    };

    struct Prepared {
        QString serverAddress;
        std::optional<QString> token;
        QString locale;
        std::optional<int> storeId;
    };

    QCoro::Task<Prepared> prepare();
    QCoro::Task<Response> send(Request request, Prepared prepared, QUrl url);
    void noteContact(bool answered);
    // The envelope rule's answer.
    QCoro::Task<json::Object> jsonRequest(Request request);
    QCoro::Task<json::Object> jsonRequestTo(Request request, Prepared prepared, QUrl url);
    // The address and method of a server-described request, checked; refuses anything else.
    QCoro::Task<std::pair<QUrl, QByteArray>> describedRequest(QString path, QString method);
    QCoro::Task<QByteArray> download(Request request);
    // The envelope rule.
    json::Object envelope(Response& response) const;
    [[noreturn]] void throwTransportFailure(const Response& response) const;
    static QUrl buildUrl(const QString& base, const QString& path, const Query& query);
    // The address of a relative request; refuses a path with a "." or ".." segment.
    static QUrl relativeUrl(const QString& server, const Request& r);
    // The address of an absolute request; refuses one off the server's origin or outside its "/api/".
    static QUrl absoluteUrl(const QString& server, const Request& r);

    AppPreferences& preferences_;
    SecureStorageService& secureStore_;
    QNetworkAccessManager network_;
    Bounds bounds_;
    std::optional<bool> serverAnswered_;
};
