/*
 * Builds styled widgets for the dashboards: each function makes its object, writes its font,
 * margins or style sheet and hands it back under the parent it was given, keeping nothing between
 * calls. label() is the base the others lean on, since legendDot() takes its text from it and
 * fullText() reads back what it was given, cut or not.
 */
#include "features/dashboard/widgets/DashboardParts.h"

#include "core/services/sync/widgets/ElidedLabel.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QLabel* DashboardParts::label(const QString& text, double pixelSize, int weight, const QColor& colour,
                              QWidget* parent, bool elide)
{
    QLabel* l = nullptr;
    if (elide) {
        auto* e = new ElidedLabel(parent);
        e->setFullText(text);
        l = e;
    } else {
        l = new PlainLabel(text, parent);
    }
    QFont font = l->font();
    // Whole pixels above zero are needed here: 12.4 becomes 12, and 0.3, which rounds to 0, is
    // raised to 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    l->setFont(font);
    // HexArgb keeps the alpha of the colour; the plain name() would drop it and draw a
    // half-transparent text solid.
    l->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1;").arg(colour.name(QColor::HexArgb)));
    // Headings and captions start on the page's reading side whatever their script: an English title on an
    // Arabic page sits at the right, where the translated ones beside it do.
    alignToPage(l);
    return l;
}

QString DashboardParts::fullText(const QLabel* label)
{
    // The cast also yields null for a null label, so the last line still has to test for it; a
    // null label gives an empty text.
    if (const auto* e = qobject_cast<const ElidedLabel*>(label))
        return e->fullText();
    return label ? label->text() : QString();
}

QFrame* DashboardParts::frame(const QString& name, const QColor& background, const QColor& border, int radius,
                              QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    // The #name selector holds the border and background to this frame. Without it the rules would
    // reach the child widgets too, and each label inside would get its own border.
    f->setStyleSheet(QStringLiteral("#%1{background:%2;border:%3;border-radius:%4px;}")
                         .arg(name, background.name(QColor::HexArgb),
                              border.isValid() ? QStringLiteral("1px solid ") + border.name(QColor::HexArgb)
                                               : QStringLiteral("none"))
                         .arg(radius));
    return f;
}

QBoxLayout* DashboardParts::column(QFrame* frame, int margin, int spacing)
{
    auto* c = new QVBoxLayout(frame);
    c->setContentsMargins(margin, margin, margin, margin);
    c->setSpacing(spacing);
    return c;
}

QWidget* DashboardParts::legendDot(const QString& text, const QColor& colour, int size, double pixelSize,
                                   const QColor& textColour, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* dot = new QFrame(box);
    dot->setFixedSize(size, size);
    // Half the side as radius turns the square into a circle: a dot of 8 pixels gets 4.
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(colour.name()).arg(size / 2.0));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(label(text, pixelSize, QFont::Normal, textColour, box));
    return box;
}

QString DashboardParts::rgba(QColor colour, double alpha)
{
    // The colour came by value, so the caller's stays as it was. The alpha runs from 0 to 1: 0.15
    // on #7c5cff gives #267c5cff.
    colour.setAlphaF(alpha);
    return colour.name(QColor::HexArgb);
}
