/*
 * Builds a fixed form with a title bar, a card of input fields, a list, a row of buttons and a
 * message strip, all in the constructor. Nothing reacts to input; the form exists to be styled and
 * looked at. Dynamic properties such as "role" and "variant" give a style sheet something to
 * select by, and object names let a caller find single widgets. Each widget is owned by its Qt
 * parent, so nothing is deleted by hand.
 */
#include "ThemeSampleForm.h"

#include "core/widgets/PlainLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ThemeSampleForm::ThemeSampleForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sampleForm"));
    auto* root = new QVBoxLayout(this);
    // No margin or spacing at the outer level, so the bar reaches the form's edges; the body sets
    // its own margins.
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* appBar = new QWidget(this);
    appBar->setProperty("role", "appBar");
    // A plain QWidget doesn't paint a style sheet background unless this attribute is set. The
    // QFrame elements below do without it.
    appBar->setAttribute(Qt::WA_StyledBackground);
    auto* barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(16, 12, 16, 12);
    auto* title = new PlainLabel(QStringLiteral("New customer"), appBar);
    title->setObjectName(QStringLiteral("title"));
    // font() hands out a constant reference, so a copy is changed and set back.
    QFont tf = title->font();
    // Pixels rather than points keep the size independent of the screen's DPI.
    tf.setPixelSize(18);
    tf.setBold(true);
    title->setFont(tf);
    barRow->addWidget(title);
    root->addWidget(appBar);

    auto* body = new QWidget(this);
    auto* col = new QVBoxLayout(body);
    // The 16 pixel margin leaves a border of bare page around the content, and the render test
    // samples its page colour there.
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);

    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("card"));
    card->setProperty("role", "card");
    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(16, 16, 16, 16);
    auto* heading = new PlainLabel(QStringLiteral("Contact details"), card);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setProperty("role", "heading");
    QFont hf = heading->font();
    hf.setPixelSize(16);
    hf.setBold(true);
    heading->setFont(hf);
    form->addWidget(heading);
    auto* label = new PlainLabel(QStringLiteral("Full name"), card);
    label->setObjectName(QStringLiteral("nameLabel"));
    form->addWidget(label);
    auto* name = new QLineEdit(QStringLiteral("Ada Lovelace"), card);
    name->setObjectName(QStringLiteral("nameField"));
    form->addWidget(name);
    auto* phone = new QLineEdit(card);
    phone->setObjectName(QStringLiteral("phoneField"));
    // The field is left empty on purpose of its state: a placeholder shows only while there is no
    // text, so both looks appear side by side with the filled name field.
    phone->setPlaceholderText(QStringLiteral("Phone number"));
    form->addWidget(phone);
    auto* group = new QComboBox(card);
    group->addItems({QStringLiteral("Retail customer"), QStringLiteral("Wholesale")});
    form->addWidget(group);
    auto* consent = new QCheckBox(QStringLiteral("Send receipts by e-mail"), card);
    consent->setObjectName(QStringLiteral("consent"));
    consent->setChecked(true);
    form->addWidget(consent);
    col->addWidget(card);

    auto* list = new QListWidget(body);
    list->setObjectName(QStringLiteral("list"));
    list->addItems({QStringLiteral("Main Street"), QStringLiteral("Harbour Branch"), QStringLiteral("Airport kiosk")});
    // A current row makes the selected look appear next to two unselected rows.
    list->setCurrentRow(1);
    list->setFixedHeight(96);
    col->addWidget(list);

    // Created without a parent; addLayout() below hands it to the body's column.
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Save"), body);
    save->setObjectName(QStringLiteral("save"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), body);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setProperty("variant", "outlined");
    auto* later = new QPushButton(QStringLiteral("Later"), body);
    later->setProperty("variant", "text");
    auto* off = new QPushButton(QStringLiteral("Disabled"), body);
    // Shows the disabled look, which can't be seen on the other three buttons.
    off->setEnabled(false);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addWidget(later);
    buttons->addWidget(off);
    col->addLayout(buttons);

    auto* snack = new QFrame(body);
    snack->setObjectName(QStringLiteral("snack"));
    snack->setProperty("role", "snackBar");
    auto* snackRow = new QHBoxLayout(snack);
    snackRow->setContentsMargins(14, 6, 6, 6);
    auto* snackText = new PlainLabel(QStringLiteral("Customer saved"), snack);
    snackText->setObjectName(QStringLiteral("snackText"));
    // The stretch gives the text the spare width and pushes the button to the right end.
    snackRow->addWidget(snackText, 1);
    snackRow->addWidget(new QPushButton(QStringLiteral("UNDO"), snack));
    col->addWidget(snack);
    // Takes up the spare height, so the elements above stay together at the top.
    col->addStretch(1);
    root->addWidget(body, 1);
}
