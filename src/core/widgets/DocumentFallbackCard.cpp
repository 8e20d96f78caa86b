#include "core/widgets/DocumentFallbackCard.h"

#include "core/documents/DocumentText.h"
#include "core/documents/UnifiedDocumentDispatchData.h"
#include "core/widgets/PlainLabel.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kInk(QRgb(0xFF111827));
const QColor kGrey(QRgb(0xFF6B7280));

// A `px` of 0 keeps the font size the label already has. The colour goes into both the palette and
// a style sheet of the label's own; a caller that sets another sheet replaces this one whole, so
// it must name the text colour again, as the badge and the table cells do.
QLabel* label(const QString& text, QWidget* parent, bool bold = false, const QColor& color = kInk, int px = 0)
{
    auto* l = new PlainLabel(text, parent);
    QFont f = l->font();
    f.setBold(bold);
    if (px > 0)
        f.setPixelSize(px);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

// Equal stretches on both sides keep the card centred when the viewport is wider than it is. The
// resizable setting lets the holder fill that viewport, without which the stretches would have no
// room to share. The scroll area takes ownership of the holder, and the holder's layout makes it
// the parent of the card.
QWidget* scrolling(QFrame* card)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("documentFallbackScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(16, 16, 16, 16);
    h->addStretch(1);
    h->addWidget(card, 0, Qt::AlignTop);
    h->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

QLabel* badge(const UnifiedDocumentDispatchData& d, QWidget* parent)
{
    const bool settled = d.isSettled();
    auto* b = label(settled ? QStringLiteral("PAID IN FULL")
                            : QStringLiteral("PAYMENT DUE: ") + DocumentText::money(d.currencySymbol, d.dueAmount),
                    parent, true);
    b->setObjectName(QStringLiteral("documentBadge"));
    b->setAlignment(Qt::AlignCenter);
    b->setStyleSheet(settled ? QStringLiteral("color: #166534; background: #DCFCE7; border-radius: 6px; padding: 6px 12px;")
                             : QStringLiteral("color: #991B1B; background: #FEE2E2; border-radius: 6px; padding: 6px 12px;"));
    return b;
}

// The sheet selects by object name so that the border and background apply to the card alone; an
// unqualified rule would also reach the labels inside it. `name` therefore has to be usable as a
// style sheet id.
QFrame* whiteCard(const char* name)
{
    auto* card = new QFrame;
    card->setObjectName(QString::fromLatin1(name));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #E5E7EB; border-radius: 8px; }")
                            .arg(QString::fromLatin1(name)));
    return card;
}

} // namespace

QWidget* DocumentFallbackCard::thermalMonospaceCard(const UnifiedDocumentDispatchData& d, bool narrowRoll,
                                                    const QDateTime& now)
{
    QFrame* card = whiteCard("thermalMonospaceCard");
    // The width is fixed before any row is built because the rows read it to work out how much
    // text fits.
    card->setFixedWidth(narrowRoll ? 290 : 380);
    QFont mono(QStringLiteral("Courier"));
    mono.setStyleHint(QFont::TypeWriter);
    // QFontInfo describes the font that was really matched, not the one asked for, so a system
    // without a fixed-pitch match falls back to its own fixed font. The pixel size is set
    // afterwards because the fallback replaces the whole font.
    if (!QFontInfo(mono).fixedPitch())
        mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    card->setFont(mono);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(3);
    auto money = [&](double x) { return DocumentText::money(d.currencySymbol, x); };
    auto centred = [&](const QString& text, bool bold = false, const QColor& color = kInk, int px = 12) {
        auto* l = label(text, card, bold, color, px);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        v->addWidget(l);
        return l;
    };
    // Adds a line with a name on the left and an amount on the right. The amount always keeps its
    // full width and the name is cut with an ellipsis to what remains: card width less 32 for the
    // two side margins, the amount's width and a gap of 12. On the narrow roll with an amount 50
    // pixels wide, that leaves 290 - 32 - 50 - 12 = 196 pixels.
    auto row = [&](const QString& left, const QString& right, bool bold = false) {
        auto* h = new QHBoxLayout;
        auto* l = label(left, card, bold);
        l->setMinimumWidth(0);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        const QFontMetrics metrics(l->font());
        l->setText(metrics.elidedText(left, Qt::ElideRight, card->width() - 32 - metrics.horizontalAdvance(right) - 12));
        h->addWidget(l, 1);
        h->addWidget(label(right, card, bold));
        v->addLayout(h);
    };
    const QString rule(50, u'-');

    centred(d.companyName.toUpper(), true);
    centred(d.documentNumber.trimmed(), true);
    if (d.taxId && !d.taxId->isEmpty())
        centred((d.isIndia ? QStringLiteral("GSTIN") : QStringLiteral("Tax ID")) + QStringLiteral(": ") + *d.taxId);
    centred(d.subtitleContext(now), false, kGrey, 10);
    auto* top = label(rule, card);
    top->setAlignment(Qt::AlignCenter);
    // Ignoring the width hint lets the dashes be clipped at the card's edge, so a run of 50 never
    // asks for more room than the fixed width has.
    top->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(top);
    for (const ReceiptLine& line : d.lines)
        row(DocumentText::quantity(line.quantity) + QStringLiteral("x ") + line.name, money(line.lineTotal));
    // A record without lines still shows one row, carrying the total, between the two rules.
    if (d.lines.empty())
        row(QStringLiteral("Service / Order Payload"), money(d.total));
    auto* bottom = label(rule, card);
    bottom->setAlignment(Qt::AlignCenter);
    bottom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(bottom);
    // The subtotal appears only where it adds something: 100 with a total of 118 prints both,
    // while 100 with a total of 100 prints the total alone.
    if (d.subtotal > 0 && d.subtotal != d.total)
        row(QStringLiteral("Subtotal:"), money(d.subtotal));
    if (d.tax > 0)
        row(d.taxLabel + QStringLiteral(" (") + DocumentText::rate(d.taxRate) + QStringLiteral("%):"), money(d.tax));
    if (d.discount > 0)
        row(QStringLiteral("Discount:"), u'-' + money(d.discount));
    row(QStringLiteral("TOTAL:"), money(d.total), true);
    v->addSpacing(8);
    v->addWidget(badge(d, card), 0, Qt::AlignHCenter);
    v->addSpacing(8);
    centred(QStringLiteral("THANK YOU FOR YOUR BUSINESS!"), true);
    // Every line in the receipt's typewriter face, each keeping its weight and size.
    for (QLabel* l : card->findChildren<QLabel*>()) {
        QFont f = mono;
        f.setBold(l->font().bold());
        // A font sized in points reports a pixel size of -1; such a label keeps the 12 pixels of
        // the typewriter font.
        if (l->font().pixelSize() > 0)
            f.setPixelSize(l->font().pixelSize());
        l->setFont(f);
    }
    return scrolling(card);
}

QWidget* DocumentFallbackCard::a4Card(const UnifiedDocumentDispatchData& d, const QDateTime& now)
{
    QFrame* card = whiteCard("a4FallbackCard");
    card->setFixedWidth(620);
    card->setMinimumHeight(840);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(32, 32, 32, 32);
    v->setSpacing(12);
    auto money = [&](double x) { return DocumentText::money(d.currencySymbol, x); };

    auto* header = new QHBoxLayout;
    auto* issuer = new QVBoxLayout;
    issuer->addWidget(label(d.companyName, card, true, kInk, 22));
    if (d.taxId && !d.taxId->isEmpty())
        issuer->addWidget(label(d.taxIdLabel() + QStringLiteral(": ") + *d.taxId, card, false, kGrey));
    issuer->addStretch(1);
    auto* heading = new QVBoxLayout;
    // The order in the list is the order on the page: heading, number, then the record's detail
    // line, or the given time where there is none. The English locale keeps month names and AM/PM
    // the same whatever the system language.
    for (QLabel* l : {label(d.documentHeading(), card, true, kInk, 18), label(u'#' + d.documentNumber.trimmed(), card, false, kGrey),
                      label(d.detailLine ? *d.detailLine
                                         : QLocale(QLocale::English).toString(now, QStringLiteral("d MMM yyyy, h:mm AP")),
                            card, false, kGrey)}) {
        l->setAlignment(Qt::AlignRight);
        heading->addWidget(l);
    }
    header->addLayout(issuer, 1);
    header->addLayout(heading);
    v->addLayout(header);

    auto* panel = new QFrame(card);
    panel->setObjectName(QStringLiteral("billToPanel"));
    panel->setStyleSheet(QStringLiteral("#billToPanel { background: #F3F4F6; border-radius: 6px; }"));
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(12, 10, 12, 10);
    // A missing name and an empty one are treated alike.
    const QString customer = d.customerName && !d.customerName->isEmpty() ? *d.customerName
                                                                          : QStringLiteral("Walk-in Customer");
    panelRow->addWidget(label(QStringLiteral("Bill To: ") + customer, panel, true), 1);
    auto* context = label(d.subtitleContext(now), panel, false, kGrey);
    context->setAlignment(Qt::AlignRight);
    panelRow->addWidget(context);
    v->addWidget(panel);

    auto* table = new QGridLayout;
    table->setHorizontalSpacing(0);
    table->setVerticalSpacing(0);
    // Relative shares, which add up to 82 rather than 100. Of the 556 pixels inside the margins
    // (620 - 64) they give about 271, 81, 102 and 102, unless a cell needs more. With no spacing
    // between the cells, their backgrounds and bottom borders join into unbroken bands and lines.
    const int stretches[] = {40, 12, 15, 15};
    for (int c = 0; c < 4; ++c)
        table->setColumnStretch(c, stretches[c]);
    int r = 0;
    // Fills grid row `r` and moves on to the next, so calls must come in page order, each with
    // four cells. `bold` also selects the shaded heading style, which is why item rows pass false
    // and use `totalBold` to embolden just the last column.
    auto addRow = [&](const QStringList& cells, bool bold, bool totalBold) {
        for (int c = 0; c < 4; ++c) {
            auto* l = label(cells[c], card, bold || (totalBold && c == 3));
            l->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
            l->setStyleSheet(bold ? QStringLiteral("color: #111827; background: #F3F4F6; padding: 8px 6px;")
                                  : QStringLiteral("color: #111827; background: transparent; padding: 6px 6px; "
                                                   "border-bottom: 1px solid #E5E7EB;"));
            // Long item names wrap and make the row taller; numbers stay on one line.
            l->setWordWrap(c == 0);
            table->addWidget(l, r, c);
        }
        ++r;
    };
    addRow({QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Unit Price"), QStringLiteral("Total")}, true, false);
    for (const ReceiptLine& line : d.lines)
        addRow({line.name, DocumentText::quantity(line.quantity), money(line.unitPrice), money(line.lineTotal)}, false, true);
    if (d.lines.empty())
        addRow({QStringLiteral("Service / Order Details"), QStringLiteral("1"), money(d.total), money(d.total)}, false, true);
    v->addLayout(table);

    auto* totals = new QWidget(card);
    totals->setFixedWidth(280);
    auto* t = new QVBoxLayout(totals);
    t->setContentsMargins(0, 8, 0, 0);
    auto total = [&](const QString& name, const QString& value, bool bold = false, const QColor& color = kInk, int px = 0) {
        auto* h = new QHBoxLayout;
        h->addWidget(label(name, totals, bold, color, px), 1);
        h->addWidget(label(value, totals, bold, color, px));
        t->addLayout(h);
    };
    if (d.subtotal > 0 && d.subtotal != d.total)
        total(QStringLiteral("Subtotal"), money(d.subtotal));
    // The discount is held as a positive amount, and the minus sign is added here.
    if (d.discount > 0)
        total(QStringLiteral("Discount"), u'-' + money(d.discount), false, QColor(QRgb(0xFF16A34A)));
    if (d.tax > 0)
        total(d.taxLabel, u'+' + money(d.tax));
    auto* divider = new QFrame(totals);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #D1D5DB;"));
    t->addWidget(divider);
    total(QStringLiteral("Total Amount"), money(d.total), true, kInk, 16);
    // This tests whether a paid amount was recorded, not its size, so a recorded 0 is still
    // printed.
    if (d.paidAmount)
        total(QStringLiteral("Paid"), money(*d.paidAmount));
    if (!d.isSettled())
        total(QStringLiteral("Due Amount"), money(d.dueAmount), true, QColor(QRgb(0xFFDC2626)));
    v->addWidget(totals, 0, Qt::AlignRight);
    v->addSpacing(12);
    v->addWidget(badge(d, card), 0, Qt::AlignHCenter);
    v->addStretch(1);
    return scrolling(card);
}
