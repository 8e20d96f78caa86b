/*
 * Turns server descriptions into card widgets: a scaled document preview, a list of child
 * components, and user, promotion and announcement cards. The builders read their keys from the
 * JSON object, put defaults in place of missing ones and assemble ordinary Qt layouts. The
 * document preview differs: documentOf first copies the JSON into plain data, which DocumentPaper
 * then paints by hand at a fixed paper size. Taps on the user card and on the dismiss button go
 * through Parser::dispatchFrom, while link buttons go to UrlLauncher. Handlers run long after a
 * builder has returned, so they capture copies and not references into the description.
 */
#include "core/sdui/widgets/SduiCardComponents.h"

#include "core/api/ApiClient.h"
#include "core/services/UrlLauncher.h"
#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiColumnLayout.h"
#include "core/sdui/widgets/SduiDecoratedBox.h"
#include "core/sdui/widgets/SduiTapArea.h"
#include "core/sdui/widgets/SduiTextComponents.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/Rounding.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TextLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Parser = DynamicSchemaParser;

const QColor kEmerald(0x10, 0xB9, 0x81);

QLabel* text(QWidget* parent, const QString& content, int px, int weight, const QColor& colour, const QString& name)
{
    QLabel* l = makeTextLabel(content, px, weight, colour, parent);
    l->setObjectName(name);
    return l;
}

// A widget outside any DynamicSchemaContext, or in one without an API client, gets an empty base
// address.
QString serverBase(const QWidget* widget)
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(widget);
    return scope && scope->apiClient() ? scope->apiClient()->baseUrl : QString();
}

// A picture across the card's width; when it cannot be had, nothing takes its place.
AppNetworkImage* banner(QWidget* parent, const QString& address, int height, const QString& name)
{
    // The width is left open for the layout to decide; only the height is fixed, so cards keep
    // their shape while the picture loads.
    auto* image = new AppNetworkImage(address, serverBase(parent), std::nullopt, height, ImageFit::cover,
                                      AppNetworkImage::defaultFallbackIcon, Qt::AlignCenter, parent);
    image->setObjectName(name);
    image->setFixedHeight(height);
    image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A hidden widget takes no room in a box layout, so a failed picture also closes the gap its
    // fixed height had held. The image is its own receiver, so the connection ends with it.
    QObject::connect(image, &AppNetworkImage::settled, image, [image] {
        if (image->state() == AppNetworkImage::State::fallback)
            image->hide();
    });
    return image;
}

QPushButton* linkButton(QWidget* parent, const QString& caption, const QString& address, const QString& style, const QString& name)
{
    // The caption may come from the server. Without escaping, Qt would take the "&" in "Terms &
    // Offers" for a shortcut marker and not draw it as written.
    auto* button = new QPushButton(escapeMnemonic(caption), parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    // The property only publishes the address. The click uses the copy captured below, so changing
    // the property later does not redirect the button.
    button->setProperty("address", address);
    button->setFixedHeight(36);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Server addresses open only as web addresses: never a local file or a custom scheme.
    QObject::connect(button, &QPushButton::clicked, button, [address] { UrlLauncher::current().openWebAddress(address); });
    return button;
}

// ---- document paper -------------------------------------------------------------------------------------------

struct DocumentLine {
    QString name;
    double quantity = 0;
    // The amount as the server sent it; it is not worked out from the quantity.
    double total = 0;
};

// Plain values for the paper, independent of the JSON they came from. The amounts are the server's
// own: nothing here adds up the lines, so subtotal, tax and total are printed as received.
struct DocumentData {
    QString company;
    QString taxLabel;
    QString taxId;
    QString label;
    QString reference;
    QString customer;
    QString symbol;
    std::vector<DocumentLine> lines;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double total = 0;
    QString notes;
};

// Reads the "document" object into plain data, with a default for each heading that is missing.
// Without such an object the reads run against an empty one, so the preview still shows a complete
// sheet of defaults and zero amounts.
DocumentData documentOf(const json::Object& d)
{
    const json::Object* given = json::asObject(json::find(d, "document"));
    // Must outlive doc, which is a reference and may be bound to it.
    const json::Object none;
    const json::Object& doc = given ? *given : none;
    DocumentData data;
    auto read = [&doc](std::string_view key, const QString& fallback) { return SduiAction::textOr(doc, key, fallback); };
    data.company = read("company_name", QStringLiteral("Store"));
    data.taxLabel = read("tax_label", QStringLiteral("GSTIN"));
    data.taxId = read("tax_id", QStringLiteral("Unregistered"));
    data.label = read("document_label", QStringLiteral("DOCUMENT"));
    data.reference = read("reference", QString());
    // The customer is looked for in three places: "customer_name" in the document, then
    // "client_name" in the component's "summary", then this wording.
    QString client = QStringLiteral("Walk-in Client");
    if (const json::Object* summary = json::asObject(json::find(d, "summary")); summary && json::find(*summary, "client_name"))
        client = json::textForm(*json::find(*summary, "client_name"));
    data.customer = read("customer_name", client);
    data.symbol = read("currency_symbol", QString());
    // A "lines" value that is no list is laid out as a document without lines.
    if (const json::Array* lines = json::asArray(json::find(doc, "lines"))) {
        for (const json::Value& entry : *lines) {
            // An entry that is not an object is dropped here, so it counts neither towards the
            // paper's length nor towards the eight rows shown.
            const json::Object* line = entry.if_object();
            if (!line)
                continue;
            const json::Value* name = json::find(*line, "name");
            // A line without a name is still listed, as "Item", and a missing quantity or amount
            // becomes 0 through number().
            data.lines.push_back({name ? json::textForm(*name) : QStringLiteral("Item"),
                                  SduiCardComponents::number(json::find(*line, "quantity")),
                                  SduiCardComponents::number(json::find(*line, "line_total"))});
        }
    }
    data.subtotal = SduiCardComponents::number(json::find(doc, "subtotal"));
    data.discount = SduiCardComponents::number(json::find(doc, "discount"));
    data.tax = SduiCardComponents::number(json::find(doc, "tax_amount"));
    data.total = SduiCardComponents::number(json::find(doc, "total_amount"));
    data.notes = read("notes", QString());
    return data;
}

// The sheet of paper, laid out in paper pixels and scaled as a whole into the space it is given.
class DocumentPaper : public QWidget {
public:
    DocumentPaper(DocumentData data, QString format, QColor primary, QWidget* parent)
        : QWidget(parent), data_(std::move(data)), format_(std::move(format)), primary_(primary)
    {
        setObjectName(QStringLiteral("sduiDocumentPaper"));
        // Reads the members because the parameters have been moved from. data_ is already filled
        // when the body runs, so its line count can set the length of the paper.
        paper_ = SduiCardComponents::paperSize(format_, int(data_.lines.size()));
        thermal_ = SduiCardComponents::isThermal(format_);
        // What is painted by hand cannot be read from child widgets, so the size and kind of paper
        // are published as properties.
        setProperty("paperSize", paper_);
        setProperty("thermal", thermal_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Every text the paper shows, top to bottom.
    QStringList texts() const
    {
        // Built apart from the drawing, so wording changed in layout() has to be changed here as
        // well.
        QStringList out{data_.company, data_.taxLabel + QStringLiteral(": ") + data_.taxId, data_.label,
                        QStringLiteral("#") + data_.reference, QStringLiteral("Customer: ") + data_.customer};
        // The same limit of eight rows as in layout() and paperSize(). Lines after the eighth are
        // neither listed nor drawn, though the server's totals may still include them.
        for (std::size_t i = 0; i < std::min<std::size_t>(data_.lines.size(), 8); ++i) {
            const DocumentLine& line = data_.lines[i];
            out << line.name << SduiCardComponents::quantityText(line.quantity) << money(line.total);
        }
        if (data_.lines.empty())
            out << QStringLiteral("No line items");
        for (const auto& [label, value] : amountRows())
            out << label << value;
        return out;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The smaller ratio lets the whole sheet fit. An a4 sheet of 620 x 877 in a space of 600 x
        // 430 gets min(0.97, 0.49) = 0.49, so it is drawn about 304 px wide.
        const double scale = std::min(double(width()) / paper_.width(), double(height()) / paper_.height());
        // A widget without width or height has nothing to draw, and a zero scale would make the
        // painter's transform impossible to invert.
        if (scale <= 0)
            return;
        // Centres the sheet sideways only, since it always starts at the top edge. In the 600 px
        // example, (600 - 304) / 2 leaves 148 px on either side.
        const double left = (width() - paper_.width() * scale) / 2.0;
        p.translate(left, 0);
        p.scale(scale, scale);
        const QRectF sheet(0, 0, paper_.width(), paper_.height());
        // A soft shadow under the paper.
        for (int i = 6; i >= 1; --i) {
            QPainterPath shade;
            shade.addRoundedRect(sheet.adjusted(-i, -i + 6, i, i + 6), 4 + i, 4 + i);
            p.fillPath(shade, QColor(0, 0, 0, 4));
        }
        // Must follow the shadow, whose shapes also cover the area of the sheet itself.
        p.fillRect(sheet, Qt::white);
        layout(p);
    }

private:
    QString money(double value) const { return data_.symbol + formatFixed(value, 2); }

    std::vector<std::pair<QString, QString>> amountRows() const
    {
        std::vector<std::pair<QString, QString>> rows{{QStringLiteral("Subtotal"), money(data_.subtotal)}};
        // The discount arrives as a positive amount and gets its minus sign here: 12.5 with the
        // symbol "$" prints as "-$12.50". Zero or a negative value leaves the row out, while the
        // other three rows are present even at zero.
        if (data_.discount > 0)
            rows.emplace_back(QStringLiteral("Discount"), QStringLiteral("-") + money(data_.discount));
        rows.emplace_back(QStringLiteral("Tax"), money(data_.tax));
        rows.emplace_back(QStringLiteral("TOTAL"), money(data_.total));
        return rows;
    }

    QFont font(int px, int weight) const
    {
        QFont f = QWidget::font();
        // Sizes are in paper pixels, which the painter's scale then shrinks. Point sizes would
        // depend on the screen's resolution and no longer match the fixed measures in layout().
        f.setPixelSize(px);
        f.setWeight(QFont::Weight(weight));
        return f;
    }

    // Draws `content` wrapped into `width` on at most `lines` lines (the last cut with "…"); gives the height.
    static double paragraph(QPainter& p, const QString& content, const QFont& f, const QRectF& box, int lines, Qt::Alignment align)
    {
        // QTextLayout is used only to find where the lines break; the text itself is drawn below
        // with the painter's current pen, so the caller sets the colour first. Only the left, top
        // and width of the box count, which is why callers pass a height of 0.
        const QFontMetricsF metrics(f);
        QTextLayout layout(content, f);
        layout.beginLayout();
        QStringList shown;
        for (int i = 0; i < lines; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(box.width());
            // When text remains after the last permitted line, everything from that line's start
            // is passed to the elision, so "…" lands at the right edge and not at the last word
            // break. simplified() turns line breaks in the remainder into spaces, which keeps it
            // on one line.
            if (i == lines - 1 && line.textStart() + line.textLength() < content.size())
                shown << metrics.elidedText(content.mid(line.textStart()).simplified(), Qt::ElideRight, box.width());
            else
                shown << content.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        p.setFont(f);
        double y = box.top();
        for (const QString& s : shown) {
            p.drawText(QRectF(box.left(), y, box.width(), metrics.height()), align | Qt::AlignVCenter, s);
            y += metrics.height();
        }
        // The height of the lines really drawn, so a name that fits on one line takes up less room
        // than one that wraps.
        return y - box.top();
    }

    // Draws from top to bottom with y as the running position: each block is drawn at y and then
    // adds its own height. The sheet's height comes from paperSize() and not from y, so a block
    // added here needs matching room there.
    void layout(QPainter& p) const
    {
        const QColor ink(0x0F, 0x17, 0x2A);
        const QColor muted(0x64, 0x74, 0x8B);
        const QColor rule(0xCB, 0xD5, 0xE1);
        const double inset = thermal_ ? 18 : 28;
        // The usable width between the insets: 620 - 56 = 564 for a4, and 260 - 36 = 224 for the
        // 58 mm roll.
        const double w = paper_.width() - 2 * inset;
        const Qt::Alignment side = thermal_ ? Qt::AlignHCenter : Qt::AlignLeft;
        double y = inset;
        p.setPen(primary_);
        y += paragraph(p, data_.company, font(thermal_ ? 18 : 24, QFont::Black), QRectF(inset, y, w, 0), 2, side);
        y += 4;
        p.setPen(muted);
        y += paragraph(p, data_.taxLabel + QStringLiteral(": ") + data_.taxId, font(13, QFont::Normal), QRectF(inset, y, w, 0), 1, side);
        y += 10;
        const QFont strong = font(13, QFont::ExtraBold);
        const double strongHeight = QFontMetricsF(strong).height();
        p.setPen(ink);
        p.setFont(strong);
        // The label and the reference share one row at opposite edges, so y moves on only once for
        // both.
        p.drawText(QRectF(inset, y, w, strongHeight), Qt::AlignLeft | Qt::AlignVCenter, data_.label);
        p.drawText(QRectF(inset, y, w, strongHeight), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#") + data_.reference);
        y += strongHeight;
        // The rule is centred in the gap of 24 that follows: 11.5 above it, 1 for the line and
        // 11.5 below.
        p.fillRect(QRectF(inset, y + 11.5, w, 1), rule);
        y += 24;
        p.setPen(ink);
        y += paragraph(p, QStringLiteral("Customer: ") + data_.customer, font(13, QFont::DemiBold), QRectF(inset, y, w, 0), 1, side);
        y += 14;

        const QFont head = font(11, QFont::ExtraBold);
        // The text height plus 7 above and 7 below; the texts are centred vertically in the band.
        const double headHeight = QFontMetricsF(head).height() + 14;
        p.fillRect(QRectF(inset, y, w, headHeight), primary_);
        p.setPen(Qt::white);
        p.setFont(head);
        // The columns are measured from the right: 82 for the amount and 42 for the quantity, so
        // 124 is taken from the item's width. On a4 the text width is 564 - 16 = 548 and leaves
        // 424 for the name; on the 58 mm roll 208 leaves 84. The rows below repeat these numbers
        // and must change together with them.
        const QRectF headText(inset + 8, y, w - 16, headHeight);
        p.drawText(headText.adjusted(0, 0, -124, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ITEM"));
        p.drawText(QRectF(headText.right() - 124, y, 42, headHeight), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QTY"));
        p.drawText(QRectF(headText.right() - 82, y, 82, headHeight), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("AMOUNT"));
        y += headHeight;

        const QFont body = font(13, QFont::Normal);
        const QFont bodyStrong = font(13, QFont::DemiBold);
        const double lineHeight = QFontMetricsF(body).height();
        // Takes 12 above and 12 below the text, so an empty table still separates its head from
        // the amounts.
        if (data_.lines.empty()) {
            p.setPen(muted);
            p.setFont(body);
            p.drawText(QRectF(inset + 12, y + 12, w - 24, lineHeight), side | Qt::AlignVCenter, QStringLiteral("No line items"));
            y += lineHeight + 24;
        }
        for (std::size_t i = 0; i < std::min<std::size_t>(data_.lines.size(), 8); ++i) {
            const DocumentLine& line = data_.lines[i];
            const QRectF row(inset + 8, y + 8, w - 16, 0);
            p.setPen(ink);
            // The name may wrap to a second line, while the quantity and the amount stay level
            // with its first. The row then advances by the taller of the two, plus 8 above and 8
            // below.
            const double nameHeight = paragraph(p, line.name, body, QRectF(row.left(), row.top(), row.width() - 124, 0), 2, Qt::AlignLeft);
            p.setFont(body);
            p.drawText(QRectF(row.right() - 124, row.top(), 42, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                       SduiCardComponents::quantityText(line.quantity));
            p.setFont(bodyStrong);
            p.drawText(QRectF(row.right() - 82, row.top(), 82, lineHeight), Qt::AlignRight | Qt::AlignVCenter, money(line.total));
            y += std::max(nameHeight, lineHeight) + 16;
        }
        p.fillRect(QRectF(inset, y, w, 1), rule);
        y += 4;
        for (const auto& [label, value] : amountRows()) {
            // The total is recognised by its label, so a new wording in amountRows() must be
            // repeated here or the row loses its heavier, larger type.
            const bool isTotal = label == QLatin1String("TOTAL");
            const QFont labelFont = font(thermal_ ? 11 : 13, isTotal ? QFont::ExtraBold : QFont::Medium);
            const QFont valueFont = font(isTotal ? (thermal_ ? 15 : 18) : (thermal_ ? 11 : 13), isTotal ? QFont::ExtraBold : QFont::DemiBold);
            // Label and value can have different sizes. Both are centred in the height of the
            // taller one, which keeps them on one line.
            const double h = std::max(QFontMetricsF(labelFont).height(), QFontMetricsF(valueFont).height());
            p.setPen(ink);
            p.setFont(labelFont);
            p.drawText(QRectF(inset, y + 3, w, h), Qt::AlignLeft | Qt::AlignVCenter, label);
            p.setFont(valueFont);
            p.drawText(QRectF(inset, y + 3, w, h), Qt::AlignRight | Qt::AlignVCenter, value);
            y += h + 6;
        }
        if (!thermal_ && !data_.notes.isEmpty()) {
            const QFont small = font(11, QFont::Normal);
            const double noteHeight = QFontMetricsF(small).height() * 3;
            // Notes sit at the foot of the sheet with room for three lines, unless the amounts
            // reach lower; then they begin 8 below them. With a note height of 39, an a4 sheet
            // puts them at 877 - 28 - 39 = 810 or further down.
            const double top = std::max(y + 8, paper_.height() - inset - noteHeight);
            p.setPen(muted);
            paragraph(p, data_.notes, small, QRectF(inset, top, w, 0), 3, Qt::AlignLeft);
        }
    }

    DocumentData data_;
    QString format_;
    QColor primary_;
    // In paper pixels, not widget pixels; paintEvent derives the scale from it.
    QSize paper_;
    bool thermal_ = false;
};

// The user card's avatar: the picture when there is an address, else the initials; a green dot when online.
class UserAvatar : public QWidget {
public:
    UserAvatar(QString initials, QColor fill, bool online, QWidget* parent)
        : QWidget(parent), initials_(std::move(initials)), fill_(fill), online_(online)
    {
        // Only the circle and the initials are painted by this widget. The picture and the
        // presence dot are child widgets, which Qt paints above their parent.
        setObjectName(QStringLiteral("sduiUserAvatar"));
        setFixedSize(44, 44);
        setProperty("initials", initials_);
        setProperty("online", online_);
    }

    // Only records that a picture exists, so that the initials are left out. It neither places nor
    // owns the picture; the caller makes it a child of this avatar, which keeps the pointer valid
    // for as long as the avatar paints.
    void setPicture(AppNetworkImage* picture) { picture_ = picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The same box as the picture's geometry, 1 px in from the 44 px widget, so the two
        // circles cover each other exactly.
        const QRectF circle(1, 1, 42, 42);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        // Filled even when there is a picture, so the colour shows wherever the picture leaves it
        // uncovered.
        p.drawEllipse(circle);
        if (!picture_) {
            QFont f = font();
            f.setPixelSize(14);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(circle, Qt::AlignCenter, initials_);
        }
    }

private:
    QString initials_;
    QColor fill_;
    bool online_;
    AppNetworkImage* picture_ = nullptr;
};

// The presence dot, drawn above the picture.
class OnlineDot : public QWidget {
public:
    OnlineDot(QColor ring, QWidget* parent) : QWidget(parent), ring_(ring)
    {
        setObjectName(QStringLiteral("sduiUserOnline"));
        setFixedSize(15, 15);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The ring has the card's own fill colour, so the dot looks cut out of the avatar.
        p.setPen(QPen(ring_, 2));
        p.setBrush(kEmerald);
        // Half of the 2 px pen falls outside the ellipse, so the drawing spans 1 to 14 and stays
        // within the 15 px widget.
        p.drawEllipse(QRectF(2, 2, 11, 11));
    }

private:
    QColor ring_;
};

// A small pill: text in the colour on the colour at 15 %.
QLabel* pill(QWidget* parent, const QString& content, const QColor& colour, int px, int radius, const QString& padding,
             const QString& border, const QString& name)
{
    auto* l = new PlainLabel(content, parent);
    l->setObjectName(name);
    QColor soft = colour;
    soft.setAlphaF(0.15f);
    // The first arg call fills %1 and %2 together, and each later one fills the lowest number
    // left. The calls must therefore keep the order radius, padding, font size, border. An empty
    // border simply leaves nothing in its place.
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: %4; font-size: %5px; font-weight: 700; %6 }")
                         .arg(colour.name(QColor::HexArgb), soft.name(QColor::HexArgb)).arg(radius).arg(padding).arg(px).arg(border));
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

} // namespace

// ---- rules ---------------------------------------------------------------------------------------------------

QSize SduiCardComponents::paperSize(const QString& format, int lines)
{
    // Limited to the eight rows that are drawn, so a long document does not stretch the paper. A
    // 58 mm roll is 430 + 34 * 3 = 532 high with 3 lines, and 430 + 34 * 8 = 702 with 8 or with
    // 50.
    const int n = std::clamp(lines, 0, 8);
    if (format == QLatin1String("thermal_58mm"))
        return QSize(260, 430 + 34 * n);
    if (format == QLatin1String("thermal_80mm"))
        return QSize(340, 450 + 38 * n);
    if (format == QLatin1String("slip"))
        return QSize(360, 640);
    // "a4" and any unknown format end here. 877 / 620 is about 1.414, the proportion of an A4
    // page.
    return QSize(620, 877);
}

// Accepts amounts sent as numbers or as text: 12.5 and "12.50" both give 12.5. A missing value or
// text that does not parse counts as 0, so the caller needs no check of its own.
double SduiCardComponents::number(const json::Value* value)
{
    if (value && value->is_number())
        return value->to_number<double>();
    // parseDouble takes a JSON value, so the text is wrapped in one again.
    const json::Value asText = json::str(value ? json::textForm(*value) : QString());
    return Parser::parseDouble(&asText).value_or(0.0);
}

QString SduiCardComponents::quantityText(double quantity)
{
    return QString::fromStdString(json::formatDouble(quantity));
}

// Initials sent by the server are used unchanged, without upper-casing. Otherwise they are the
// first letters of the first two words of the title, so "green leaf store" gives "GL"; without a
// title the avatar shows "?".
QString SduiCardComponents::userInitials(const json::Object& d)
{
    const QString given = SduiAction::textOr(d, "initials");
    if (!given.isEmpty())
        return given;
    const QString title = SduiAction::textOr(d, "title");
    if (title.isEmpty())
        return QStringLiteral("?");
    const QStringList parts = title.split(u' ');
    QString letters;
    for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 2); ++i)
        letters += parts[i].left(1);
    return letters.toUpper();
}

// Reads a hex colour, with or without "#", as alpha, red, green and blue. Anything that is not hex
// gives the fallback.
QColor SduiCardComponents::userCardColour(const json::Value* value, const QColor& fallback)
{
    if (!value)
        return fallback;
    QString hex = json::textForm(*value);
    const qsizetype hash = hex.indexOf(u'#');
    if (hash >= 0)
        hex.remove(hash, 1);
    bool ok = false;
    // The leading "FF" makes a six-digit colour opaque: "10B981" becomes FF10B981. With eight
    // digits, "8010B981" becomes FF8010B981, and the mask below cuts it back to 8010B981, so the
    // colour's own alpha counts.
    const qulonglong parsed = (QStringLiteral("FF") + hex).toULongLong(&ok, 16);
    // The test for empty text is needed because "FF" alone is valid hex and would pass as a
    // colour.
    if (!ok || hex.isEmpty())
        return fallback;
    return QColor::fromRgba(QRgb(parsed & 0xFFFFFFFFull));
}

int SduiCardComponents::unreadCount(const json::Object& d)
{
    const json::Value* value = json::find(d, "unread_count");
    if (!value)
        return 0;
    // Limited before the cast, because a 64-bit count may not fit an int: 5000000000 becomes
    // 1000000. Negative counts stay negative, and the user card shows none below 1.
    if (value->is_int64())
        return int(std::clamp<qint64>(value->get_int64(), -1000000, 1000000));
    if (value->is_uint64())
        return int(std::min<quint64>(value->get_uint64(), 1000000));
    // Other kinds of value go through their text: "7" counts as 7, while "7.5", words or a number
    // too large for an int count as 0.
    bool ok = false;
    const int parsed = json::textForm(*value).toInt(&ok, 10);
    return ok ? parsed : 0;
}

// ---- builders ------------------------------------------------------------------------------------------------

QWidget* SduiCardComponents::buildDocumentPreviewCard(QWidget* context, const json::Object& d)
{
    const AppTheme theme = currentTheme();
    // The format decides three things: the paper's size, its thermal layout and the height of the
    // frame. A description without the key is treated as "a4".
    const QString format = json::find(d, "format") ? SduiAction::textOr(d, "format") : QStringLiteral("a4");
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiDocumentPreviewCard"));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 12, 0, 12);
    auto* frame = new SduiDecoratedBox(outer);
    frame->setObjectName(QStringLiteral("sduiDocumentFrame"));
    frame->setBackground(Parser::semanticColor(json::find(d, "background_color"), theme.surface()));
    frame->setBorder(Parser::semanticColor(json::find(d, "border_color"), theme.border()), 1);
    frame->setRadius(12);
    const int frameHeight = format == QLatin1String("a4") ? 430 : 390;
    // The extra 32 are the 16 px margins above and below, so the paper itself gets the full 430 or
    // 390. With this height fixed, an a4 sheet is drawn at 430 / 877, about 0.49, as long as 304
    // px of width are available.
    frame->setFixedHeight(frameHeight + 32);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(16, 16, 16, 16);
    auto* paper = new DocumentPaper(documentOf(d), format, theme.colorScheme().primary, frame);
    // The sheet has no labels to read its wording from, so the texts are published as a property.
    // They are taken once, which is enough because the paper's data does not change after
    // construction.
    paper->setProperty("texts", paper->texts());
    frameLayout->addWidget(paper);
    outerLayout->addWidget(frame);
    return outer;
}

QWidget* SduiCardComponents::buildListContainer(QWidget* context, const json::Object& d)
{
    const json::Value* given = json::find(d, {"items", "components", "children"});
    const json::Array* children = json::asArray(given);
    // A value that is not a list is treated like an empty one: the "empty_state" description is
    // built if there is one, else a placeholder element, so the caller gets a widget back in these
    // cases too.
    if (!children || children->empty()) {
        if (const json::Object* empty = json::asObject(json::find(d, "empty_state")))
            return SduiTextComponents::buildEmptyState(context, *empty);
        return Parser::emptyElement(context);
    }
    auto* box = new QWidget(context);
    box->setObjectName(QStringLiteral("sduiListContainer"));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new SduiColumnLayout(box);
    column->setCrossAxis(SduiCrossAxis::stretch);
    column->setContentsMargins(0, 0, 0, 0);
    // An entry that is not an object gets a placeholder instead of being skipped, so each entry of
    // the server's list has its own place in the column.
    for (const json::Value& child : *children)
        column->addWidget(child.is_object() ? Parser::buildComponent(box, child.get_object()) : Parser::emptyElement(box));
    return box;
}

// Lays out one row: the avatar, then the title over the subtitle, then the time over a count or
// badge. The whole card is one tap area, and the row responds only if the description yields an
// action.
QWidget* SduiCardComponents::buildUserCard(QWidget* context, const json::Object& d)
{
    const bool dark = Parser::isDark();
    const QColor fill = dark ? QColor(0x1E, 0x29, 0x3B) : Qt::white;
    QColor edge = dark ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0);
    if (dark)
        edge.setAlphaF(0.6f);
    const QColor muted = dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);
    const std::optional<json::Object> action = Parser::componentAction(d);
    // The painter function runs at each repaint, after this builder has returned, so it captures
    // the colours by value. The card starts without a parent and is given one at the end, when its
    // outer widget exists.
    auto* card = new SduiTapArea([fill, edge](QPainter& painter, const QRect& rect, const SduiTapArea& area) {
        QPainterPath path;
        // The half-pixel inset puts the 1 px border on whole pixels and keeps it inside the
        // widget, where it is not cut off.
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(path, fill);
        if (area.isDown())
            painter.fillPath(path, QColor(127, 127, 127, 30));
        painter.setPen(QPen(edge, 1));
        painter.drawPath(path);
    }, nullptr);
    card->setObjectName(QStringLiteral("sduiUserCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->setProperty("tappable", action.has_value());
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(0);

    const QString badge = SduiAction::textOr(d, "badge");
    // A badge reading "online", in upper or lower case, counts as presence. It then shows as the
    // dot, and the badge branch further down leaves it out so that it does not appear twice.
    const bool online = SduiAction::flag(d, "is_online") || badge.toLower() == QLatin1String("online");
    auto* avatar = new UserAvatar(userInitials(d), userCardColour(json::find(d, {"avatar_color", "avatar_bg"}), kEmerald), online, card);
    const QString picture = SduiAction::textOr(d, {"avatar", "image_url"});
    if (!picture.isEmpty()) {
        auto* image = new AppNetworkImage(picture, serverBase(context), 42, 42, ImageFit::cover, AppNetworkImage::defaultFallbackIcon,
                                          Qt::AlignCenter, avatar);
        image->setGeometry(1, 1, 42, 42);
        QPainterPath round;
        round.addEllipse(QRectF(0, 0, 42, 42));
        // The picture is a child widget that paints itself, so the avatar's painter cannot clip
        // it. The mask cuts the square down to the circle.
        image->setMask(QRegion(round.toFillPolygon().toPolygon()));
        avatar->setPicture(image);
    }
    if (online) {
        // Created after the picture, because Qt stacks later siblings on top; the other way round
        // the picture would cover the dot. The move puts it at 29, 29, in the lower right corner
        // of the 44 px avatar.
        auto* dot = new OnlineDot(fill, avatar);
        dot->move(44 - 15, 44 - 15);
    }
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(3);
    QLabel* title = text(card, SduiAction::textOr(d, "title"), 14, QFont::DemiBold, dark ? Qt::white : QColor(0x0F, 0x17, 0x2A), QStringLiteral("sduiUserTitle"));
    // With the width ignored, a long title cannot force the card wider than its page; the label
    // takes whatever the row has left. The subtitle does the same.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(title);
    auto* subRow = new QHBoxLayout;
    subRow->setSpacing(4);
    const json::Value* iconName = json::find(d, {"subtitle_icon", "icon"});
    if (iconName) {
        const QString nameText = json::textForm(*iconName);
        // The chat bubble stands in for a name the registry does not resolve. Without any icon key
        // no glyph is added and the subtitle starts at the left edge.
        const SduiIconRegistry::Icon icon = SduiIconRegistry::resolve(*iconName, SduiIconRegistry::resolve(qint64(0xe0b7) /* chat_bubble */));
        auto* glyphLabel = new PlainLabel(card);
        glyphLabel->setPixmap(MaterialIcon::pixmap(icon, nameText == QLatin1String("auto_awesome") ? QColor(0xA8, 0x55, 0xF7) : muted, 13));
        glyphLabel->setFixedSize(13, 13);
        subRow->addWidget(glyphLabel);
    }
    QLabel* subtitle = text(card, SduiAction::textOr(d, "subtitle"), 12, QFont::Normal, muted, QStringLiteral("sduiUserSubtitle"));
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subRow->addWidget(subtitle, 1);
    middle->addLayout(subRow);
    row->addLayout(middle, 1);
    row->addSpacing(8);

    auto* end = new QVBoxLayout;
    end->setSpacing(4);
    const QString time = SduiAction::textOr(d, {"time", "timestamp"});
    if (!time.isEmpty())
        end->addWidget(text(card, time, 11, QFont::Medium, dark ? QColor(0x64, 0x74, 0x8B) : QColor(0x94, 0xA3, 0xB8), QStringLiteral("sduiUserTime")), 0, Qt::AlignRight);
    const int unread = unreadCount(d);
    // Text under "unread_badge" takes precedence over the number, which allows wording such as
    // "99+". A count is shown only from 1 upwards.
    const QString unreadText = json::find(d, "unread_badge") ? SduiAction::textOr(d, "unread_badge") : (unread >= 1 ? QString::number(unread) : QString());
    // The count and the badge share one place and the count wins, so a card with 3 unread messages
    // and a "VIP" badge shows only the 3.
    if (!unreadText.isEmpty()) {
        auto* count = new PlainLabel(unreadText, card);
        count->setObjectName(QStringLiteral("sduiUserUnread"));
        count->setStyleSheet(QStringLiteral("QLabel { color: white; background: #10B981; border-radius: 9px; padding: 2px 7px; font-size: 10px; font-weight: 700; }"));
        end->addWidget(count, 0, Qt::AlignRight);
    } else if (!badge.isEmpty() && !online) {
        end->addWidget(pill(card, badge, userCardColour(json::find(d, "badge_color"), kEmerald), 10, 6, QStringLiteral("2px 6px"), QString(),
                            QStringLiteral("sduiUserBadge")),
                       0, Qt::AlignRight);
    }
    // Keeps the time and the count at the top when the middle column is taller.
    end->addStretch(1);
    row->addLayout(end);
    card->finish();
    if (action) {
        card->setCursor(Qt::PointingHandCursor);
        // The optional is local to this function, so the click handler needs its own copy of the
        // map.
        const json::Object map = *action;
        QObject::connect(card, &QAbstractButton::clicked, card, [card, map] { Parser::dispatchFrom(card, map); });
    } else {
        // Without an action the card is plain content, and keyboard focus should not stop on it.
        card->setFocusPolicy(Qt::NoFocus);
    }
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiUserCardOuter"));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outerLayout = new QVBoxLayout(outer);
    // The 8 px between cards belong to the outer widget, so a tap in the gap does not trigger the
    // card.
    outerLayout->setContentsMargins(0, 0, 0, 8);
    card->setParent(outer);
    outerLayout->addWidget(card);
    return outer;
}

// Uses one fixed dark palette, whichever theme is active, so its text colours must be chosen
// against the dark background set here.
QWidget* SduiCardComponents::buildPromotionCard(QWidget* context, const json::Object& d)
{
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiPromotionCardOuter"));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 12);
    auto* card = new SduiDecoratedBox(outer);
    card->setObjectName(QStringLiteral("sduiPromotionCard"));
    card->setBackground(QColor(0x1E, 0x29, 0x3B));
    card->setBorder(QColor(0x33, 0x41, 0x55), 1);
    card->setRadius(16);
    outerLayout->addWidget(card);
    auto* column = new QVBoxLayout(card);
    // One pixel on each side keeps the banner from covering the card's border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    const QString picture = SduiAction::textOr(d, "banner_image_url");
    if (!picture.isEmpty()) {
        AppNetworkImage* image = banner(card, picture, 150, QStringLiteral("sduiPromotionBanner"));
        column->addWidget(image);
    }
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(0);
    auto* head = new QHBoxLayout;
    QLabel* title = text(card, SduiAction::textOr(d, "title"), 16, QFont::Bold, Qt::white, QStringLiteral("sduiPromotionTitle"));
    title->setWordWrap(true);
    head->addWidget(title, 1);
    if (json::find(d, "created_at"))
        head->addWidget(text(card, SduiAction::textOr(d, "created_at"), 11, QFont::Normal, QColor(0x64, 0x74, 0x8B), QStringLiteral("sduiPromotionDate")), 0, Qt::AlignTop);
    body->addLayout(head);
    body->addSpacing(8);
    QLabel* subtitle = text(card, SduiAction::textOr(d, "subtitle"), 13, QFont::Normal, QColor(0xCB, 0xD5, 0xE1), QStringLiteral("sduiPromotionSubtitle"));
    subtitle->setWordWrap(true);
    body->addWidget(subtitle);
    const QString cta = SduiAction::textOr(d, "cta_label");
    const QString pdf = SduiAction::textOr(d, "pdf_url");
    // The row exists when there is a call to action or a brochure. The first button also needs a
    // "cta_url" key, while the brochure needs only its address.
    if (!cta.isEmpty() || !pdf.isEmpty()) {
        body->addSpacing(14);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(0);
        if (!cta.isEmpty() && json::find(d, "cta_url"))
            buttons->addWidget(linkButton(card, cta, SduiAction::textOr(d, "cta_url"),
                                          QStringLiteral("QPushButton { min-height: 0px; background: #10B981; color: white; border: none; border-radius: 8px; padding: 8px 16px; font-weight: 700; }"),
                                          QStringLiteral("sduiPromotionCta")));
        if (!cta.isEmpty() && !pdf.isEmpty())
            buttons->addSpacing(8);
        if (!pdf.isEmpty()) {
            QPushButton* brochure = linkButton(card, QStringLiteral("Brochure"), pdf,
                                               QStringLiteral("QPushButton { min-height: 0px; background: transparent; color: #38BDF8; border: 1px solid #38BDF8; border-radius: 8px; padding: 7px 14px; font-weight: 600; }"),
                                               QStringLiteral("sduiPromotionBrochure"));
            brochure->setIcon(MaterialIcon::icon(char16_t(0xe873), QColor(0x38, 0xBD, 0xF8), 16));
            buttons->addWidget(brochure);
        }
        // Takes up the spare width, so the buttons stay at the left at their own size.
        buttons->addStretch(1);
        body->addLayout(buttons);
    }
    column->addLayout(body);
    return outer;
}

// Stacks its parts from top to bottom and adds each optional one together with the space above it,
// so a missing part leaves no gap. Only the title is always present.
QWidget* SduiCardComponents::buildAnnouncementCard(QWidget* context, const json::Object& d)
{
    const bool dark = Parser::isDark();
    const QColor muted = dark ? QColor(0x64, 0x74, 0x8B) : QColor(0x94, 0xA3, 0xB8);
    auto* outer = new QWidget(context);
    outer->setObjectName(QStringLiteral("sduiAnnouncementCardOuter"));
    outer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(4, 6, 4, 6);
    auto* card = new SduiDecoratedBox(outer);
    card->setObjectName(QStringLiteral("sduiAnnouncementCard"));
    card->setBackground(dark ? QColor(0x1E, 0x29, 0x3B) : Qt::white);
    card->setBorder(dark ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0), 1);
    card->setRadius(14);
    // The faint shadow is meant for the light theme only; its black at alpha 10 of 255 would
    // hardly show on a dark page. setGraphicsEffect hands the effect to the card, which deletes
    // it.
    if (!dark) {
        auto* shadow = new QGraphicsDropShadowEffect(card);
        shadow->setColor(QColor(0, 0, 0, 10));
        shadow->setOffset(0, 2);
        shadow->setBlurRadius(8);
        card->setGraphicsEffect(shadow);
    }
    outerLayout->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    const QString badge = SduiAction::textOr(d, "badge");
    if (!badge.isEmpty()) {
        const json::Value* colourValue = json::find(d, "badge_color");
        const QColor colour = SduiIconRegistry::parseColor(colourValue ? json::textForm(*colourValue) : QStringLiteral("#10B981"), kEmerald);
        // The badge gets a border in its own colour at half strength, between the full colour of
        // the text and the 15 % of the background. The rule goes into the pill's last style slot.
        QColor half = colour;
        half.setAlphaF(0.5f);
        heading->addWidget(pill(card, badge, colour, 11, 6, QStringLiteral("3px 8px"),
                                QStringLiteral("border: 1px solid %1;").arg(half.name(QColor::HexArgb)), QStringLiteral("sduiAnnouncementBadge")),
                           0, Qt::AlignLeft);
    }
    QLabel* title = text(card, SduiAction::textOr(d, "title"), 15, QFont::Bold, dark ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x0F, 0x17, 0x2A), QStringLiteral("sduiAnnouncementTitle"));
    title->setWordWrap(true);
    heading->addWidget(title);
    top->addLayout(heading, 1);
    // The close button appears only when the server sends an action object for it. A click merely
    // dispatches that action; the card does not hide itself, so its removal depends on what the
    // action brings about.
    if (const json::Object* dismiss = json::asObject(json::find(d, "dismiss_action"))) {
        auto* close = new QToolButton(card);
        close->setObjectName(QStringLiteral("sduiAnnouncementDismiss"));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setToolTip(QStringLiteral("Dismiss"));
        close->setIcon(MaterialIcon::icon(char16_t(0xe5cd), dark ? QColor(0x64, 0x74, 0x8B) : QColor(0x94, 0xA3, 0xB8), 18));
        close->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        // The pointer leads into the description, which need not exist any more at the time of the
        // click, so the map is copied.
        const json::Object map = *dismiss;
        QObject::connect(close, &QToolButton::clicked, close, [close, map] { Parser::dispatchFrom(close, map); });
        top->addWidget(close, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    const QString picture = SduiAction::textOr(d, "banner_image_url");
    if (!picture.isEmpty()) {
        column->addSpacing(12);
        AppNetworkImage* image = banner(card, picture, 130, QStringLiteral("sduiAnnouncementBanner"));
        image->setProperty("cornerRadius", 8);
        column->addWidget(image);
    }
    const QString message = SduiAction::textOr(d, {"description", "message"});
    if (!message.isEmpty()) {
        column->addSpacing(8);
        QLabel* body = text(card, message, 13, QFont::Normal, dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x47, 0x55, 0x69), QStringLiteral("sduiAnnouncementBody"));
        body->setWordWrap(true);
        column->addWidget(body);
    }
    const QString pdf = SduiAction::textOr(d, "pdf_url");
    if (!pdf.isEmpty()) {
        column->addSpacing(10);
        // The caption is fixed and only the colours vary with the theme. One arg call with three
        // strings fills all three places in a single pass.
        QPushButton* doc = linkButton(card, QStringLiteral("View Attached Document / PDF"), pdf,
                                      QStringLiteral("QPushButton { min-height: 0px; background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 8px 12px; font-size: 12px; font-weight: 600; text-align: left; }")
                                          .arg(dark ? QStringLiteral("#0F172A") : QStringLiteral("#F1F5F9"), dark ? QStringLiteral("#E2E8F0") : QStringLiteral("#0F172A"),
                                               dark ? QStringLiteral("#334155") : QStringLiteral("#E2E8F0")),
                                      QStringLiteral("sduiAnnouncementDocument"));
        doc->setIcon(MaterialIcon::icon(char16_t(0xe415), QColor(0xEF, 0x44, 0x44), 18));
        column->addWidget(doc, 0, Qt::AlignLeft);
    }
    const QString cta = SduiAction::textOr(d, "cta_label");
    const QString ctaUrl = SduiAction::textOr(d, "cta_url");
    // Both the label and the address must have text, so a button that would open nothing is not
    // built.
    if (!cta.isEmpty() && !ctaUrl.isEmpty()) {
        column->addSpacing(10);
        column->addWidget(linkButton(card, cta, ctaUrl,
                                     QStringLiteral("QPushButton { min-height: 0px; background: #10B981; color: white; border: none; border-radius: 8px; padding: 8px 16px; font-size: 13px; font-weight: 700; }"),
                                     QStringLiteral("sduiAnnouncementCta")),
                          0, Qt::AlignLeft);
    }
    // The last row is informational: a small clock and the date just as the server wrote it, with
    // no parsing or local formatting.
    const QString date = SduiAction::textOr(d, {"date", "created_at"});
    if (!date.isEmpty()) {
        column->addSpacing(10);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* clock = new PlainLabel(card);
        clock->setPixmap(MaterialIcon::pixmap(char16_t(0xe8b5) /* schedule */, muted, 12));
        row->addWidget(clock);
        row->addWidget(text(card, date, 11, QFont::Normal, muted, QStringLiteral("sduiAnnouncementDate")));
        row->addStretch(1);
        column->addLayout(row);
    }
    return outer;
}
