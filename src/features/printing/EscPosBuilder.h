#pragma once
#include <QByteArray>
#include <QString>

// ESC/POS byte streams for thermal receipt printers. Texts are printed in Latin-1, one byte per character:
// typographic quotes and bullets become their plain forms, dashes a hyphen, the rupee sign "Rs", and any
// other character Latin-1 lacks a "?" (never the control bytes a codec would put there). A text never carries
// a control character (0x00-0x1F, 0x7F-0x9F) into the stream: line breaks and tabs become a space, the others
// a "?", so the builder's own commands are the only ones the printer gets.
class EscPosBuilder {
public:
    enum class Paper { mm58, mm80 };
    enum class Align : char { left = 0, centre = 1 };

    struct Style {
        bool bold = false;
        Align align = Align::left;
        bool large = false; // double width and double height

        bool operator==(const Style&) const = default;
    };
    static Style plain() { return {}; }
    static Style heading() { return {.bold = true, .align = Align::centre}; }
    static Style big() { return {.bold = true, .align = Align::centre, .large = true}; }
    static Style centred() { return {.align = Align::centre}; }

    // Starts with the printer's reset in the plain style.
    explicit EscPosBuilder(Paper paper);

    // Characters per line in the normal font: 32 on 58 mm paper, 48 on 80 mm.
    static int columns(Paper paper) { return paper == Paper::mm58 ? 32 : 48; }
    int columns() const { return columns(paper_); }

    // The style changes since the previous element, the text, then a line feed.
    EscPosBuilder& text(const QString& text, Style style);
    EscPosBuilder& text(const QString& text) { return this->text(text, plain()); }
    // "-" over the full line, in the plain style.
    EscPosBuilder& rule();
    // ESC d n.
    EscPosBuilder& feed(int lines);
    // Five line feeds, then a full cut.
    EscPosBuilder& cut();

    const QByteArray& bytes() const { return bytes_; }
    QByteArray take() { return std::move(bytes_); }

    // The printable bytes of a text (see the class comment).
    static QByteArray encode(const QString& text);

private:
    void apply(Style style);

    Paper paper_;
    Style style_;
    QByteArray bytes_;
};
