#pragma once
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

class AppPreferences;

// The rules and the save of the server address forms. The client talks only to http and https servers;
// a change of server ends the signed-in session before the new address is stored, so the old server's
// bearer token never travels to the new one.
class ServerAddressEntry {
public:
    // The plain key that remembers the last address saved on the server address forms.
    static constexpr const char* customServerUrlKey = "custom_server_url";
    static const QString invalidAddressMessage;

    // Storing the address under customServerUrlKey failed: nothing else was stored.
    class SaveError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The example address of the build, shown in the check's message.
    static QString exampleAddress();
    // The field check: none when the trimmed text parses as an address with a scheme and a host, else
    // "Enter a full URL, e.g. " and the example address.
    static std::optional<QString> fieldError(const QString& text);
    // Trimmed, without any trailing "/".
    static QString tidy(const QString& text);
    // An absolute http or https address with a host, and without fragment, query or credentials (a path
    // is put after the query, and credentials would be kept in the clear).
    static bool isAcceptable(const QString& tidied);
    // An http address: requests and the token would travel unencrypted.
    static bool isPlainHttp(const QString& text);

    // Stores `tidied` under customServerUrlKey, then as the client's server address. When the address
    // differs from the stored one, the session of the running root is ended first. Throws SaveError when
    // the first write fails.
    static QCoro::Task<void> save(AppPreferences& preferences, QString tidied);
};
