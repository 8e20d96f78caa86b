#pragma once
// The rules the inputs of server pages share, kept apart from their widgets so that they can be checked
// headless: the required rule and its message, the text rules in their fixed order with every message,
// the option formats of the select components, the value forms of the date and time fields, the colour
// text of the colour picker, and the wizard's search for required inputs left empty.
//
// Lengths count UTF-16 code units (QString::size), as the server counts them. Validation messages are the
// system's own and are not translated.

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class SduiInputRules {
public:
    // The message a text field shows while its server pattern cannot be read. It never blocks the user.
    static const QString invalidRuleMessage;

    // ---- required rule ----
    // "required" is the JSON true, or "validation" is an object whose "required" is the JSON true.
    static bool isRequired(const json::Object& description);
    // "validation"."required_message" when present, else the label (untranslated; "This field" without
    // one) followed by " is required.".
    static QString requiredMessage(const json::Object& description);

    // ---- text rules ----
    // The first failing rule's message for `text` (none counts as empty), or none when it is valid:
    // required, then (non-empty text only) minimum and maximum length, the server pattern, e-mail, number
    // and its bounds.
    static std::optional<QString> textMessage(const json::Object& description, const std::optional<QString>& text);
    // The "keyboard_type", lower-cased.
    static QString keyboardType(const json::Object& description);
    // A bound as the messages print it: at least one decimal place (5 is "5.0", 2.5 stays "2.5").
    static QString boundText(double bound);
    // A number or a text holding one in the usual floating-point notation (blanks around allowed); none
    // for anything else.
    static std::optional<double> readNumber(const json::Value* value);

    // ---- options ----
    struct Option {
        QString label;
        QString value;
        bool operator==(const Option&) const = default;
    };
    // The plain drop-down's options: objects give "label" else "name" (else empty) and "value" else "code"
    // else the label; other elements their text for both; an object of entries gives key = value,
    // entry = label. Anything else: none.
    static std::vector<Option> dropdownOptions(const json::Value* options);
    // The creatable and searchable selects' options: as above, with "value" as a further label fallback.
    static std::vector<Option> selectOptions(const json::Value* options);
    // The multi-select's (label, id) pairs: objects give the id "id" else "value" and the label "name"
    // else "label"; other elements their text for both; an object of entries gives id = key.
    static std::vector<Option> multiSelectOptions(const json::Value* options);

    // ---- date and time ----
    enum class DateTimeMode { date, time, dateTime };
    // "mode" lower-cased: "time", "datetime" / "date_time"; anything else is a date.
    static DateTimeMode dateTimeMode(const json::Object& description);
    // The value written for a pick: "YYYY-MM-DD", "HH:MM" (24-hour clock) or both with one space between.
    static QString dateTimeValue(DateTimeMode mode, QDate date, QTime time);

    // ---- colour ----
    // Trimmed, without "#", upper case, an alpha byte in front dropped; six hexadecimal digits are kept,
    // anything else becomes 1D4ED8; "#" in front.
    static QString normalizeHex(const QString& text);

    // ---- wizard ----
    // The labels (else names) of the required text, drop-down, date/time and upload inputs of a step that
    // hold no value in `formValues` (absent, or a text blank after trimming), in document order. Without
    // form values every named required input of those types counts as missing. Only "components",
    // "children" and "child" are walked.
    static QStringList missingRequired(const json::Value& step, const json::Object* formValues);
};
