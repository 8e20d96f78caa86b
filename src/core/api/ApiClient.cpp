#include "core/api/ApiClient.h"

#include "core/json/BackgroundListReader.h"
#include "core/json/ValueBuilder.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/AsyncBound.h"
#include "core/utils/QueuedResume.h"
#include "l10n/AppLocalizations.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

const QString ApiClient::redirectMessage = QStringLiteral(
    "The server redirected the request instead of returning data. Check the Server Address in Settings — it "
    "must be the full https:// URL of your store platform.");
const QString ApiClient::timeoutMessage =
    QStringLiteral("The server took too long to respond. Check your connection and try again.");
const QString ApiClient::unreachableMessage =
    QStringLiteral("Could not reach the server. Check the server address in Settings and your connection.");
const QString ApiClient::cutShortMessage = QStringLiteral(
    "The connection was lost before the server's answer was complete. Check your connection and try again.");
const QString ApiClient::unreadableMessage =
    QStringLiteral("The server's answer could not be read. Check your connection and try again.");

QString ApiClient::tooLargeMessage(qint64 limit, bool download)
{
    const QString size = QStringLiteral("%1 MB").arg(double(limit) / (1024 * 1024), 0, 'g', 4);
    return download ? QStringLiteral("The download is larger than %1 and was stopped.").arg(size)
                    : QStringLiteral("The server's answer is larger than %1 and was not read.").arg(size);
}

namespace {

constexpr const char* kChatMessagesPath = "/chat/messages";

const QString kApiRoot = QStringLiteral("/api/v1/pos");

QString statusFailure(int status) { return QStringLiteral("Request failed (HTTP %1).").arg(status); }

// Qt's own buffer for an answer's body between its network thread and the thread that reads it.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

// A failure of the transfer itself (the connection, a proxy, the protocol), as against the statuses Qt also
// reports as errors, which come with their whole answer: Qt gives 400 and 418 as an invalid operation and
// 407 as a proxy's demand for a login, so those two codes are answers too.
bool isTransferFailure(QNetworkReply::NetworkError e)
{
    if (e == QNetworkReply::ProtocolInvalidOperationError || e == QNetworkReply::ProxyAuthenticationRequiredError)
        return false;
    return (e > QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied) ||
           (e >= QNetworkReply::ProtocolUnknownError && e < QNetworkReply::InternalServerError);
}

// Whether the body came as Qt hands it over, so that its length is the one the answer announced (a
// compressed body is announced by its compressed length).
bool bodyAsSent(const QNetworkReply& reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return encoding.isEmpty() || encoding == "identity";
}

// A JSON answer's body, decoded piece by piece as it arrives; with a list to read out, that list's elements
// go to its reading instead of into the value (each element, and the rest of the answer, within the answer's
// limit). A list is read on a thread of its own, the pieces handed over as they come: a catalog's 100k
// products are decoded beside the event loop, not between its turns. A tree may take 1.4 times the answer's
// limit, counted as the heap gives it (a catalog product takes about three times its text): with the pieces
// of text in flight and Qt's buffers, the answer then keeps the process within one and a half times its
// limit. A tree that would pass that is refused as it grows, however legal the answer's length: an answer
// that large is read as a list.
class JsonAnswerBody {
public:
    static constexpr qint64 kTreeTenthsOfLimit = 14;
    static const QString swollenMessage;

    JsonAnswerBody(const ApiClient::ListReading* list, const std::string& key, qint64 limit, qint64 queueBytes)
    {
        const std::size_t budget = std::size_t(std::max<qint64>(limit, 0));
        if (list) {
            // Copies: the reading thread calls them, and must not depend on where the caller keeps its own.
            list_.emplace(
                key,
                [begin = list->begin, announced = announced_](bool inData) {
                    if (begin)
                        begin(inData, announced->load());
                },
                [each = list->each](json::Value& element, bool inData) {
                    if (each)
                        each(element, inData);
                },
                budget, list->storage, std::size_t(std::max<qint64>(queueBytes, 1)));
        } else {
            tree_.emplace();
            tree_->handler().st.reset();
            tree_->handler().setBudget(budget / 10 * kTreeTenthsOfLimit);
        }
    }

    // Whether any of the body came.
    bool started = false;

    // The length the answer announced, 0 when none.
    void announce(std::size_t length) { announced_->store(length); }

    // Whether the body is read on a thread of its own, to be waited for (endOfText, then ended).
    json::BackgroundListReader* listReading() { return list_ ? &*list_ : nullptr; }
    // Whether more text may be taken now: a list's reading has room for it.
    bool hasRoom() const { return !list_ || list_->hasRoom(); }

    // Throws json::ParseError (json::SizeError), or what a list reading threw.
    void take(std::string_view piece)
    {
        started = true;
        if (list_)
            list_->write(piece);
        else
            tree_->write(piece);
    }
    // The whole text came: a list's reading finishes the document on its thread.
    void endOfText()
    {
        if (list_)
            list_->finish();
    }
    // The document, once read (a list's: once its reading ended). Throws as take() does.
    json::Value finish()
    {
        if (list_)
            return list_->result();
        tree_->finish();
        return tree_->handler().st.release();
    }
    // Whether a failure of finish() came from the text's pieces rather than from a text that stopped early.
    bool failedOnAPiece() const { return list_ && list_->failedOnAPiece(); }

private:
    std::shared_ptr<std::atomic<std::size_t>> announced_ = std::make_shared<std::atomic<std::size_t>>(0);
    std::optional<json::BackgroundListReader> list_;
    std::optional<json::PieceFeeder<json::ValueBuilder>> tree_;
};

// Resumes the awaiting coroutine on its own thread once a list's reading ended.
class EndOfListReading {
public:
    explicit EndOfListReading(json::BackgroundListReader& reading) : reading_(reading) {}
    bool await_ready() const { return reading_.ended(); }
    void await_suspend(std::coroutine_handle<> waiting) { reading_.callWhenReady(QueuedResume(waiting)); }
    void await_resume() const {}

private:
    json::BackgroundListReader& reading_;
};

const QString JsonAnswerBody::swollenMessage =
    QStringLiteral("The server's answer would take too much memory once read and was not read.");

// A body that should hold a JSON object, decoded without letting it grow past `budget`; none when it is not
// JSON.
std::optional<json::Value> parseWithin(const QByteArray& bytes, qint64 budget)
{
    if (bytes.isEmpty())
        return std::nullopt;
    try {
        json::StreamParser parser(std::size_t(std::max<qint64>(budget, 0)));
        parser.write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        return parser.finish();
    } catch (const json::ParseError&) {
        return std::nullopt;
    }
}

bool isNoConnection(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

int effectivePort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// The segments of a path, each percent-decoded on its own: an encoded "/" stays inside its segment, while an
// encoded "." counts as one, as the network layer treats it.
QStringList decodedSegments(const QString& encodedPath)
{
    QStringList segments = encodedPath.split(u'/');
    if (!segments.isEmpty() && segments.constFirst().isEmpty())
        segments.removeFirst();
    for (QString& s : segments)
        s = QUrl::fromPercentEncoding(s.toUtf8());
    return segments;
}

bool isDotSegment(const QString& s) { return s == u"." || s == u".."; }

// True when the address, with its "." and ".." segments resolved, lies under the path `root` (whole segments).
bool isUnder(const QUrl& url, const QStringList& root)
{
    QStringList resolved;
    const QStringList segments = decodedSegments(url.path(QUrl::FullyEncoded));
    for (const QString& s : segments) {
        if (s == u"..") {
            if (!resolved.isEmpty())
                resolved.removeLast();
        } else if (s != u".") {
            resolved.append(s);
        }
    }
    if (isDotSegment(segments.value(segments.size() - 1)))
        resolved.append(QString()); // "/api/x/.." is "/api/"
    if (resolved.size() <= root.size())
        return false;
    for (qsizetype i = 0; i < root.size(); ++i) {
        if (resolved[i] != root[i])
            return false;
    }
    return true;
}

const QString kOutsideApi = QStringLiteral("SDUI endpoints must start with /api/.");
const QString kOutsideOrigin = QStringLiteral("SDUI endpoint is outside the configured API origin.");

// An absolute request goes only to the configured origin and only under its "/api/"; anything else is
// refused before it is sent. `apiRoot` is the path of "/api" on the server, as segments.
void checkOnApiOrigin(const QUrl& url, const QUrl& server, const QStringList& apiRoot)
{
    if (!url.isValid())
        throw ApiException::refused(kOutsideApi);
    if (!sameOrigin(url, server) || !isUnder(url, apiRoot))
        throw ApiException::refused(kOutsideOrigin);
}

QByteArray headerSafe(const QString& text)
{
    // A quoted header parameter: no quotes or line breaks may end it early.
    QByteArray out = text.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "");
    out.replace('\n', "");
    return out;
}

QString valueText(const json::Value& v)
{
    if (auto t = json::textOf(v))
        return *t;
    return json::writeString(v);
}

} // namespace

ApiClient::ApiClient(AppPreferences& preferences, SecureStorageService& secureStore, QObject* parent)
    : QObject(parent), preferences_(preferences), secureStore_(secureStore),
      baseUrl(AppPreferences::platformServerAddress())
{
}

ApiClient::~ApiClient() = default;

// ---- helpers -------------------------------------------------------------------------------------------

QString ApiClient::cacheBucket(const QString& name) const
{
    return QStringLiteral("%1@%2:%3:%4")
        .arg(name, companyId.value_or(QStringLiteral("unknown")), userId.value_or(QStringLiteral("unknown")),
             storeId ? QString::number(*storeId) : QStringLiteral("primary"));
}

QString ApiClient::extractMessage(const json::Object& map)
{
    if (const auto* details = map.if_contains("details"); details && details->is_object()) {
        const auto& d = details->get_object();
        if (!d.empty()) {
            const json::Value& first = d.begin()->value();
            if (first.is_array() && !first.get_array().empty())
                return valueText(first.get_array().front());
            if (first.is_string() && !first.get_string().empty())
                return json::toQString(first.get_string());
        }
    }
    const json::Value* v = map.if_contains("error");
    if (!v || v->is_null())
        v = map.if_contains("message");
    if (!v || v->is_null())
        return QStringLiteral("Request failed");
    return valueText(*v);
}

QUrl ApiClient::buildUrl(const QString& base, const QString& path, const Query& query)
{
    QString text = base + path;
    if (!query.empty()) {
        QByteArray encoded;
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        text += (text.contains(u'?') ? u'&' : u'?') + QString::fromLatin1(encoded);
    }
    return QUrl(text, QUrl::TolerantMode);
}

QCoro::Task<QString> ApiClient::currentBaseUrl()
{
    baseUrl = co_await preferences_.readBaseUrl();
    // A copy: QCoro's co_return moves from any lvalue it is given, which would empty the member.
    co_return QString(baseUrl);
}

// ---- preparation and sending ---------------------------------------------------------------------------

QCoro::Task<ApiClient::Prepared> ApiClient::prepare()
{
    const std::chrono::milliseconds bound(bounds_.storeReadMs);
    Prepared p;
    p.serverAddress = (co_await awaitWithin(preferences_.readBaseUrl(), bound))
                          .value_or(AppPreferences::platformServerAddress());
    baseUrl = p.serverAddress;
    const QUrl root(p.serverAddress + kApiRoot);
    if (!root.isValid() || root.scheme().isEmpty() || root.host().isEmpty())
        throw InvalidServerAddressError(p.serverAddress);

    // A token read that takes too long counts as no token.
    const auto token = co_await awaitWithin(secureStore_.readToken(), bound);
    if (token && *token && !(*token)->isEmpty())
        p.token = **token;
    p.locale = (co_await awaitWithin(preferences_.readLocale(), bound)).value_or(QStringLiteral("en"));
    p.storeId = storeId;
    co_return p;
}

QCoro::Task<ApiClient::Response> ApiClient::send(Request r, Prepared p, QUrl url)
{
    const QPointer<ApiClient> self(this);
    QNetworkRequest req(url);
    // Never follow a redirect: it must reach the envelope rule, and the token must not follow it.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Our headers (the token and the store above all) go only to the configured server; a download from
    // another origin (a picture on a CDN) carries none of them.
    if (sameOrigin(url, QUrl(p.serverAddress))) {
        req.setRawHeader("Accept", "application/json");
        if (r.languageHeaders) {
            req.setRawHeader("Accept-Language", p.locale.toUtf8());
            req.setRawHeader("X-App-Locale", p.locale.toUtf8());
        }
        if (p.token)
            req.setRawHeader("Authorization", "Bearer " + p.token->toUtf8());
        const std::optional<int> store = r.storeOverride ? r.storeOverride : p.storeId;
        if (store)
            req.setRawHeader("X-Store-Id", QByteArray::number(*store));
        for (const auto& [name, value] : r.headers) {
            if (!value.contains('\r') && !value.contains('\n'))
                req.setRawHeader(name, value);
        }
    }

    QNetworkReply* reply = nullptr;
    if (r.multipart) {
        auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : r.fields) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition", "form-data; name=\"" + headerSafe(name) + '"');
            part.setBody(value.toUtf8());
            parts->append(part);
        }
        QHttpPart file;
        // The chat's attachment part goes with its name only; the other uploads name the file's type.
        const bool chatAttachment = r.path == QLatin1String(kChatMessagesPath) && r.fieldName == u"attachment";
        if (!chatAttachment) {
            const QString mime = QMimeDatabase().mimeTypeForFile(r.fileName, QMimeDatabase::MatchExtension).name();
            file.setRawHeader("Content-Type", mime.toUtf8());
        }
        file.setRawHeader("Content-Disposition", "form-data; name=\"" + headerSafe(r.fieldName) +
                                                     "\"; filename=\"" + headerSafe(r.fileName) + '"');
        file.setBody(r.fileBytes);
        parts->append(file);
        reply = network_.post(req, parts);
        parts->setParent(reply);
    } else if (r.body) {
        req.setRawHeader("Content-Type", "application/json");
        reply = network_.sendCustomRequest(req, r.method, json::writeBytes(*r.body));
    } else if (r.method == "GET") {
        reply = network_.get(req);
    } else if (r.method == "DELETE") {
        reply = network_.deleteResource(req);
    } else {
        reply = network_.sendCustomRequest(req, r.method, QByteArray());
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* x) { x->deleteLater(); });
    // Qt's own buffer between its network thread and this one: unbounded, it takes in all that a fast peer
    // sends, however slowly the body is read here.
    reply->setReadBufferSize(kReadBufferBytes);

    // Three bounds: connecting and sending must finish within connectMs; after that the server may stay
    // silent for at most silenceMs at a time; and once the answer began, its body must keep coming at
    // minBytesPerSecond over every rateWindowMs (a trickle of a byte now and then is not silence, yet it
    // would hold the request for ever). The body is read as it comes, up to its limit: a download's bytes
    // are kept, a JSON body is decoded piece by piece and its text never held whole.
    bool timedOut = false;
    bool tooLarge = false;
    bool swollen = false;
    bool unreadable = false;
    std::exception_ptr readerError;
    // The request was ended here (any of the above): what the peer did after that says nothing.
    bool stopped = false;
    const qint64 limit = r.download ? bounds_.maxDownloadBytes : bounds_.maxJsonBytes;
    QByteArray body;
    // Where a list's reading thread posts that it has room again: it is stopped and joined with the decoder,
    // before this object goes, and what was posted to it goes with it.
    QObject readingHome;
    std::optional<JsonAnswerBody> decoder;
    if (!r.download)
        decoder.emplace(r.list, r.listKey, limit, bounds_.listQueueBytes);
    QByteArray piece;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, reply, [&timedOut, &stopped, reply] {
        timedOut = true;
        stopped = true;
        reply->abort();
    });
    const int silenceMs = bounds_.silenceMs;
    auto heardFrom = [&watchdog, silenceMs] { watchdog.start(silenceMs); };
    QObject::connect(reply, &QNetworkReply::requestSent, &watchdog, heardFrom);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &watchdog, heardFrom);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &watchdog, heardFrom);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &watchdog, heardFrom);
    watchdog.start(bounds_.connectMs);

    // The body's pace, sampled a few times per window: the bytes of the last window are the total now less
    // the total a window ago.
    constexpr int kSamplesPerWindow = 6;
    const qint64 windowBytes = bounds_.minBytesPerSecond * bounds_.rateWindowMs / 1000;
    qint64 received = 0;
    std::deque<qint64> samples;
    QTimer pace;
    pace.setInterval(std::max(1, bounds_.rateWindowMs / kSamplesPerWindow));
    QObject::connect(&pace, &QTimer::timeout, reply, [&] {
        samples.push_back(received);
        if (samples.size() <= std::size_t(kSamplesPerWindow))
            return;
        samples.pop_front();
        if (received - samples.front() < windowBytes) {
            timedOut = true;
            stopped = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &pace, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) {
            tooLarge = true;
            stopped = true;
            reply->abort();
            return;
        }
        if (length.isValid() && decoder)
            decoder->announce(std::size_t(length.toLongLong()));
        // Room for the announced download at once: grown piece by piece, it would be copied into ever
        // larger buffers several times over.
        if (length.isValid() && r.download && length.toLongLong() > body.capacity())
            body.reserve(qsizetype(length.toLongLong()));
        if (!pace.isActive()) {
            samples.assign(1, received);
            pace.start();
        }
    });
    // Takes in what arrived. False once the answer is refused: larger than its limit, a JSON body that is not
    // JSON, or a list reader that failed. A list's reading that has no room for more leaves the bytes with the
    // reply (whose buffer is bounded, so the peer is held back) and takes them once it has room, unless
    // `all`: the answer is in, and the rest is at most the reply's buffer.
    bool roomAwaited = false;
    std::function<bool(bool)> takeAvailable;
    takeAvailable = [&](bool all) -> bool {
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return true;
        if (!all && decoder && !decoder->hasRoom()) {
            if (!roomAwaited) {
                roomAwaited = true;
                QPointer<QNetworkReply> alive(reply);
                decoder->listReading()->callWhenReady([&readingHome, &roomAwaited, &stopped, &takeAvailable, alive] {
                    QMetaObject::invokeMethod(
                        &readingHome,
                        [&roomAwaited, &stopped, &takeAvailable, alive] {
                            roomAwaited = false;
                            // A reply its manager took along (the client going) is read no more.
                            QNetworkReply* live = alive.data();
                            if (!live || stopped || takeAvailable(false))
                                return;
                            stopped = true;
                            live->abort(); // the last statement: the wait may end inside it
                        },
                        Qt::QueuedConnection);
                });
            }
            return true;
        }
        if (received + available > limit) {
            tooLarge = true;
            return false;
        }
        if (r.download) {
            const qsizetype at = body.size();
            body.resize(at + available);
            const qint64 got = reply->read(body.data() + at, available);
            body.resize(at + std::max<qint64>(got, 0));
            received = body.size();
            return true;
        }
        piece.resize(qsizetype(available));
        const qint64 got = reply->read(piece.data(), available);
        if (got <= 0)
            return true;
        received += got;
        try {
            decoder->take(std::string_view(piece.constData(), std::size_t(got)));
        } catch (const json::SizeError&) {
            tooLarge = swollen = true;
            return false;
        } catch (const json::ParseError&) {
            unreadable = true; // the rest need not come
            return false;
        } catch (...) {
            readerError = std::current_exception();
            return false;
        }
        return true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &pace, [&] {
        if (stopped || takeAvailable(false))
            return;
        stopped = true;
        reply->abort(); // the last statement: the wait may end inside it
    });

    co_await reply;
    watchdog.stop();
    pace.stop();
    if (!stopped && !takeAvailable(true))
        stopped = true;
    if (readerError)
        std::rethrow_exception(readerError);
    const QString replyError = reply->errorString();

    Response out;
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The peer ended the transfer before the whole body came: a body shorter than its length, a chunked one
    // without its last chunk, a reset. What arrived must not pass for the answer.
    // Qt itself may end such an answer without an error when the close and the last bytes arrive together,
    // so the length is checked here as well; a chunked body has no length, but a JSON one that ends early
    // tells the same (below).
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool chunked = reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
    out.cutShort = !stopped && status.isValid() &&
                   (isTransferFailure(error) ||
                    (announced.isValid() && bodyAsSent(*reply) && received < announced.toLongLong()));
    out.timedOut = timedOut && !tooLarge;
    out.tooLarge = tooLarge;
    out.limit = limit;
    out.download = r.download;
    if (status.isValid() && !timedOut && !tooLarge && !out.cutShort) {
        out.status = status.toInt();
        if (r.download) {
            out.body = std::move(body);
        } else if (!unreadable && decoder->started) {
            decoder->endOfText();
            if (json::BackgroundListReader* reading = decoder->listReading()) {
                const QPointer<QNetworkReply> alive(reply);
                // Named: GCC 12 destroys a temporary made inside a co_await expression a second time.
                EndOfListReading end(*reading);
                co_await end;
                if (!alive)
                    owner.release(); // its manager took it along
            }
            try {
                out.value = decoder->finish();
            } catch (const json::SizeError&) {
                out.tooLarge = swollen = true;
                out.status.reset();
            } catch (const json::ParseError&) {
                // Every piece was JSON so far (else the read had stopped), so the text ended early: under a
                // chunked answer, the connection ended before its last chunk. A list read on its own thread
                // may find a piece that is not JSON only now: that text is unreadable, however it came.
                if (chunked && !decoder->failedOnAPiece()) {
                    out.cutShort = true;
                    out.status.reset();
                } else {
                    unreadable = true;
                }
            }
        }
        out.unreadable = unreadable;
    }
    out.networkError = int(error);
    // An answer refused for what its text became, not for its length, says so.
    out.errorString = swollen ? JsonAnswerBody::swollenMessage : replyError;
    // What this contact says of the server: it answered when a whole answer came that the envelope rule can
    // read (any status); a success over a body that is not JSON came from something in between.
    if (self && sameOrigin(url, QUrl(p.serverAddress)))
        self->noteContact(out.status.has_value() && !(out.unreadable && *out.status < 300));
    co_return out;
}

void ApiClient::noteContact(bool answered)
{
    if (serverAnswered_ == answered)
        return;
    serverAnswered_ = answered;
    Q_EMIT serverContactChanged();
}

json::Object ApiClient::envelope(Response& r) const
{
    const int status = *r.status;
    if (status >= 300 && status < 400)
        throw ApiException(redirectMessage, status);
    // A successful status over a body that is not JSON did not come from the platform: the request is taken
    // as unanswered, so a write goes to the outbox and a list keeps its cached copy.
    if (r.unreadable && status < 300)
        throw ApiException(AppLocalizations::current().answerUnreadable());

    json::Value decoded; // null for an empty body
    if (r.value)
        decoded = std::move(*r.value);
    const json::Object* map = decoded.if_object();

    if (map && status < 400) {
        const json::Value* v = map->if_contains("verification_required");
        if (v && v->is_bool() && v->get_bool())
            return std::move(decoded.get_object());
    }
    // A catalogue answer runs to tens of megabytes: it is handed on, never copied.
    if (status < 400) {
        if (!map)
            return json::Object{{"success", true}, {"data", std::move(decoded)}};
        const json::Value* success = map->if_contains("success");
        if (!(success && success->is_bool() && !success->get_bool()))
            return std::move(decoded.get_object());
    }
    if (!map)
        throw ApiException(statusFailure(status), status);
    throw ApiException(extractMessage(*map), status, *map);
}

void ApiClient::throwTransportFailure(const Response& r) const
{
    if (r.tooLarge)
        throw ApiException(r.errorString == JsonAnswerBody::swollenMessage ? r.errorString
                                                                           : tooLargeMessage(r.limit, r.download));
    if (r.cutShort)
        throw ApiException(AppLocalizations::current().answerCutShort());
    if (r.status) {
        const int status = *r.status;
        if (status == 401 && onUnauthorized)
            onUnauthorized();
        if (status >= 300 && status < 400)
            throw ApiException(redirectMessage, status);
        std::optional<json::Value> parsed;
        if (r.download)
            parsed = parseWithin(r.body, r.limit);
        const json::Value* answer = r.download ? (parsed ? &*parsed : nullptr) : (r.value ? &*r.value : nullptr);
        if (answer && answer->is_object())
            throw ApiException(extractMessage(answer->get_object()), status);
        throw ApiException(statusFailure(status), status);
    }
    const auto error = QNetworkReply::NetworkError(r.networkError);
    if (r.timedOut || error == QNetworkReply::TimeoutError)
        throw ApiException(AppLocalizations::current().serverTookTooLong());
    if (isNoConnection(error))
        throw ApiException(AppLocalizations::current().serverUnreachable());
    throw ApiException(r.errorString.isEmpty() ? QStringLiteral("Something went wrong.") : r.errorString);
}

QUrl ApiClient::relativeUrl(const QString& server, const Request& r)
{
    const QUrl url = buildUrl(server + kApiRoot, r.path, r.query);
    // "." and ".." would be resolved on the way and take the request elsewhere on the server.
    const QStringList segments = decodedSegments(url.path(QUrl::FullyEncoded));
    if (std::any_of(segments.cbegin(), segments.cend(), isDotSegment))
        throw ApiException::refused(QStringLiteral("The request was not sent: its path \"%1\" has a \".\" or \"..\" "
                                                   "segment.")
                                        .arg(r.path));
    return url;
}

QUrl ApiClient::absoluteUrl(const QString& server, const Request& r)
{
    QString path = r.path;
    if (!path.startsWith(u"http") && !path.startsWith(u'/'))
        path.prepend(u'/');
    const QUrl url = buildUrl(server, path, r.query);
    // "/api" on the server: below the server address's own path, when it has one.
    const QUrl serverUrl(server);
    QStringList apiRoot = decodedSegments(serverUrl.path(QUrl::FullyEncoded));
    apiRoot.removeAll(QString());
    apiRoot.append(QStringLiteral("api"));
    checkOnApiOrigin(url, serverUrl, apiRoot);
    return url;
}

QCoro::Task<json::Object> ApiClient::jsonRequest(Request r)
{
    Prepared p = co_await prepare();
    QUrl url;
    if (r.target == Target::Relative) {
        url = relativeUrl(p.serverAddress, r);
    } else {
        const QString server = co_await currentBaseUrl();
        url = absoluteUrl(server, r);
    }
    co_return co_await jsonRequestTo(std::move(r), std::move(p), std::move(url));
}

QCoro::Task<json::Object> ApiClient::jsonRequestTo(Request r, Prepared p, QUrl url)
{
    Response response = co_await send(std::move(r), std::move(p), std::move(url));
    if (response.status && *response.status < 500)
        co_return envelope(response);
    throwTransportFailure(response);
}

QCoro::Task<QByteArray> ApiClient::download(Request r)
{
    Prepared p = co_await prepare();
    QUrl url;
    if (r.target == Target::Relative) {
        url = relativeUrl(p.serverAddress, r);
    } else if (r.target == Target::Absolute) {
        const QString server = co_await currentBaseUrl();
        url = buildUrl(server, r.path, r.query);
    } else {
        url = QUrl(r.path, QUrl::TolerantMode);
    }
    r.download = true;
    // Another origin was sent no token, so its 401 says nothing about the session here.
    const bool foreign = !sameOrigin(url, QUrl(p.serverAddress));
    const Response response = co_await send(std::move(r), std::move(p), std::move(url));
    if (response.status && *response.status < 300)
        co_return response.body;
    if (foreign && response.status == 401)
        throw ApiException(statusFailure(401), 401);
    throwTransportFailure(response);
}

// ---- request families ----------------------------------------------------------------------------------

QCoro::Task<json::Object> ApiClient::get(QString path, Query query)
{
    Request r{.method = "GET", .path = path, .query = std::move(query)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::getWithHeaders(QString path, Query query, Headers headers)
{
    Request r{.method = "GET", .path = path, .query = std::move(query), .headers = std::move(headers)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::getEach(QString path, std::string key, ListReading reading)
{
    Request r{.method = "GET", .path = path};
    r.list = &reading;
    r.listKey = std::move(key);
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::post(QString path, std::optional<json::Value> data)
{
    Request r{.method = "POST", .path = path, .body = std::move(data)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::put(QString path, json::Value data)
{
    Request r{.method = "PUT", .path = path, .body = std::move(data)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::del(QString path)
{
    Request r{.method = "DELETE", .path = path};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::getAbsolute(QString path, Query query)
{
    Request r{.method = "GET", .target = Target::Absolute, .path = path, .query = std::move(query)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::postAbsolute(QString path, std::optional<json::Value> data)
{
    Request r{.method = "POST", .target = Target::Absolute, .path = path, .body = std::move(data)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::putAbsolute(QString path, json::Value data)
{
    Request r{.method = "PUT", .target = Target::Absolute, .path = path, .body = std::move(data)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::postForStore(QString path, json::Value data, int store)
{
    Request r{.method = "POST", .path = path, .body = std::move(data), .storeOverride = store};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<std::pair<QUrl, QByteArray>> ApiClient::describedRequest(QString path, QString method)
{
    const QString server = co_await currentBaseUrl();
    const QString upper = method.toUpper();
    static const QStringList allowed{QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"),
                                     QStringLiteral("PATCH"), QStringLiteral("DELETE")};
    if (!allowed.contains(upper))
        throw ApiException::refused(QStringLiteral("Unsupported SDUI request method: ") + upper);

    if (!path.startsWith(u"http") && !path.startsWith(u'/'))
        path.prepend(u'/');
    QUrl url(path, QUrl::StrictMode);
    if (!url.isValid())
        throw ApiException::refused(kOutsideApi);
    if (url.scheme().isEmpty()) {
        if (!path.startsWith(u"/api/"))
            throw ApiException::refused(kOutsideApi);
        url = QUrl(server).resolved(url);
    }
    checkOnApiOrigin(url, QUrl(server), {QStringLiteral("api")});
    co_return std::pair{url, upper.toLatin1()};
}

QCoro::Task<json::Object> ApiClient::requestAbsolute(QString path, QString method, std::optional<json::Value> data)
{
    auto [url, verb] = co_await describedRequest(std::move(path), std::move(method));
    Prepared p = co_await prepare();
    Request r{.method = verb, .target = Target::FullUrl, .path = url.toString(), .body = std::move(data)};
    co_return co_await jsonRequestTo(std::move(r), std::move(p), url);
}

QCoro::Task<ApiClient::RawAnswer> ApiClient::requestRaw(QString path, QString method, std::optional<json::Value> data)
{
    auto [url, verb] = co_await describedRequest(std::move(path), std::move(method));
    Prepared p = co_await prepare();
    Request r{.method = verb, .target = Target::FullUrl, .path = url.toString(), .body = std::move(data),
              .languageHeaders = false};
    const Response response = co_await send(std::move(r), std::move(p), url);
    if (!response.status)
        throwTransportFailure(response);
    RawAnswer answer;
    answer.status = *response.status;
    answer.body = response.value;
    co_return answer;
}

QCoro::Task<json::Object> ApiClient::postMultipart(QString path, QByteArray bytes, QString fieldName, QString fileName)
{
    Request r{.method = "POST", .path = path, .multipart = true, .fileBytes = std::move(bytes),
                                    .fieldName = fieldName, .fileName = fileName};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::postMultipartAbsolute(QString path, QByteArray bytes, QString fieldName,
                                                           QString fileName)
{
    Request r{.method = "POST", .target = Target::Absolute, .path = path, .multipart = true,
                                    .fileBytes = std::move(bytes), .fieldName = fieldName, .fileName = fileName};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<json::Object> ApiClient::postMultipartWithFields(QByteArray bytes, Fields fields, QString fileName)
{
    Request r{.method = "POST", .path = QString::fromLatin1(kChatMessagesPath), .multipart = true,
                                    .fileBytes = std::move(bytes), .fieldName = QStringLiteral("attachment"),
                                    .fileName = fileName, .fields = std::move(fields)};
    co_return co_await jsonRequest(std::move(r));
}

QCoro::Task<QString> ApiClient::getRaw(Query query)
{
    Request r{.method = "GET", .path = QStringLiteral("/reports/export"), .query = std::move(query)};
    const QByteArray body = co_await download(std::move(r));
    co_return QString::fromUtf8(body);
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString path)
{
    Request r{.method = "GET", .path = path};
    co_return co_await download(std::move(r));
}

QCoro::Task<QByteArray> ApiClient::getBytesAbsolute(QString pathOrUrl)
{
    const Target target = pathOrUrl.startsWith(u"http") ? Target::FullUrl : Target::Absolute;
    Request r{.method = "GET", .target = target, .path = pathOrUrl};
    co_return co_await download(std::move(r));
}
