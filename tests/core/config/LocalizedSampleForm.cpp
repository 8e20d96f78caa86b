/*
 * Builds a page whose parts turn around with the writing direction: a bar with a title and a
 * button, a grid of labelled fields, a block of totals, a row of buttons and a message strip. The
 * whole tree is made in the constructor with no signals connected, and object names let a test
 * find the title and the buttons. No direction is set here, so the form takes the application's.
 */
#include "LocalizedSampleForm.h"

#include "core/widgets/PlainLabel.h"
#include "l10n/AppLocalizations.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The size is in pixels, so the text does not scale with the screen's dots per inch; the parent
// owns the label.
QLabel* boldLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

LocalizedSampleForm::LocalizedSampleForm(QWidget* parent) : QWidget(parent)
{
    // Texts are taken once here; a form built before a change of language keeps the old ones.
    const AppLocalizations l10n = AppLocalizations::current();
    setObjectName(QStringLiteral("localizedForm"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* appBar = new QWidget(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    // A style sheet can select on properties such as role and variant. They are set before one is
    // applied, as Qt does not match its rules again when a property changes later.
    appBar->setProperty("role", "appBar");
    appBar->setAttribute(Qt::WA_StyledBackground);
    auto* barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(16, 12, 16, 12);
    auto* title = boldLabel(l10n.settingsTitle(), 18, appBar);
    title->setObjectName(QStringLiteral("title"));
    barRow->addWidget(title);
    // Takes the spare width, keeping the title at the starting edge and the button at the far one.
    barRow->addStretch(1);
    auto* sync = new QPushButton(l10n.syncNow(), appBar);
    sync->setProperty("variant", "text");
    barRow->addWidget(sync);
    root->addWidget(appBar);

    auto* body = new QWidget(this);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);

    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("card"));
    card->setProperty("role", "card");
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 16, 16, 16);
    auto* heading = boldLabel(l10n.tabProfile(), 16, card);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setProperty("role", "heading");
    grid->addWidget(heading, 0, 0, 1, 2);
    const QList<QPair<QString, QString>> fields{
        {l10n.storeName(), QStringLiteral("Demo Mart")},
        {l10n.email(), QStringLiteral("hello@demo-mart.example")},
        {l10n.phone(), QStringLiteral("+1 555 0100")},
        {l10n.city(), QString()},
    };
    int row = 1;
    for (const auto& [label, value] : fields) {
        auto* name = new PlainLabel(label, card);
        name->setObjectName(QStringLiteral("label%1").arg(row));
        grid->addWidget(name, row, 0);
        auto* edit = new QLineEdit(value, card);
        if (value.isEmpty())
            edit->setPlaceholderText(label);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    // By now row is 5: the heading took row 0 and the four fields rows 1 to 4.
    auto* alerts = new QCheckBox(l10n.tabNotifications(), card);
    alerts->setChecked(true);
    grid->addWidget(alerts, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    col->addWidget(card);

    auto* totals = new QFrame(body);
    totals->setProperty("role", "card");
    auto* totalsGrid = new QGridLayout(totals);
    totalsGrid->setContentsMargins(16, 12, 16, 12);
    totalsGrid->addWidget(new PlainLabel(l10n.subtotal(), totals), 0, 0);
    // Trailing means the right edge in English and the left one in Arabic, so the amounts turn
    // with the layout.
    totalsGrid->addWidget(new PlainLabel(QStringLiteral("$42.00"), totals), 0, 1, Qt::AlignTrailing);
    totalsGrid->addWidget(boldLabel(l10n.grandTotal(), 15, totals), 1, 0);
    totalsGrid->addWidget(boldLabel(QStringLiteral("$45.73"), 15, totals), 1, 1, Qt::AlignTrailing);
    col->addWidget(totals);

    // Made without a parent; addLayout() below hands it to the column.
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(l10n.saveProfile(), body);
    save->setObjectName(QStringLiteral("save"));
    auto* cancel = new QPushButton(l10n.cancel(), body);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setProperty("variant", "outlined");
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    col->addLayout(buttons);

    auto* snack = new QFrame(body);
    snack->setProperty("role", "snackBar");
    auto* snackRow = new QHBoxLayout(snack);
    snackRow->setContentsMargins(14, 6, 6, 6);
    auto* snackText = new PlainLabel(l10n.profileSaved(), snack);
    snackText->setObjectName(QStringLiteral("snackText"));
    snackRow->addWidget(snackText, 1);
    col->addWidget(snack);
    // Takes the spare height so the cards above are not stretched to fill the page.
    col->addStretch(1);
    root->addWidget(body, 1);
}
