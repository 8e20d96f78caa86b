/*
 * Lays out a caption between two stretching one-pixel lines. Colours come from the style sheet of
 * the surrounding AuthScaffold, which matches on the authRole properties set here.
 */
#include "features/auth/widgets/AuthOrDivider.h"

#include "core/widgets/PlainLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setProperty("authRole", QStringLiteral("rule"));
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

} // namespace

// With a row of 320 px and a caption of 88 px, the two 12 px gaps leave 208 px, so each line gets
// 104 px.
AuthOrDivider::AuthOrDivider(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    caption_ = new PlainLabel(text, this);
    caption_->setObjectName(QStringLiteral("authOrDividerText"));
    caption_->setProperty("authRole", QStringLiteral("hint"));
    // Equal stretch: the two rules share the width the caption leaves.
    row->addWidget(rule(this), 1);
    row->addWidget(caption_, 0, Qt::AlignVCenter);
    row->addWidget(rule(this), 1);
}

QString AuthOrDivider::text() const
{
    return caption_->text();
}
