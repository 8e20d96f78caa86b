/*
 * Shows a store's questions and answers with a search field, topic chips and at most one open
 * answer. What is visible follows from three values: the topic, the search text and the index of
 * the open entry. Handlers change these and call refresh(), which throws away the chips and
 * entries and builds them again from the provider's list. The index counts within the filtered
 * list, so a change of topic or search has to reset it.
 */
#include "features/storefront/screens/StorefrontFaqSheet.h"

#include "core/json/Json.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/SearchLineEdit.h"
#include "core/widgets/TextLabel.h"
#include "features/storefront/StorefrontFaqs.h"
#include "features/storefront/StorefrontProvider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The topic is stored before the first refresh(), so the sheet can open already filtered. The
// provider must not be null, as its company record is read below without a check.
StorefrontFaqSheet::StorefrontFaqSheet(StorefrontProvider* provider, QString topic, QWidget* parent)
    : QWidget(parent), provider_(provider), topic_(std::move(topic))
{
    setObjectName(QStringLiteral("storefrontFaqSheet"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->addWidget(makeTextLabel(QStringLiteral("❓"), 20, QFont::Normal, theme.strongText(), this));
    head->addWidget(makeTextLabel(QStringLiteral("Frequently Asked Questions"), 18, QFont::Bold, theme.strongText(), this), 1);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("storefrontFaqClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    head->addWidget(close);
    column->addLayout(head);
    // Without a name in the company record the sentence reads "Answers provided directly by store
    // staff."
    const QString storeName = provider_->company().contains("name") ? provider_->storeName() : QStringLiteral("store");
    column->addWidget(makeTextLabel(QStringLiteral("Answers provided directly by %1 staff.").arg(storeName), 13,
                                    QFont::Normal, theme.secondaryText(), this));
    searchField_ = new SearchLineEdit(QStringLiteral("Search questions or keywords (e.g. delivery, COD, returns)..."),
                                      QStringLiteral("storefrontFaqSearch"), this);
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Trimmed and lowered once here, so " COD " and "cod" give the same filter text.
        search_ = text.trimmed().toLower();
        // -1 means that no answer is open. Keeping the old index would open whichever question now
        // stands at that position.
        expanded_ = -1;
        refresh();
    });
    column->addWidget(searchField_);
    // The chips have a layout of their own, so refresh() can replace them while the search field
    // outside it keeps its focus and cursor.
    chipsHolder_ = new QVBoxLayout;
    column->addLayout(chipsHolder_);
    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("storefrontFaqContent"));
    content->setStyleSheet(QStringLiteral("#storefrontFaqContent { background: transparent; }"));
    auto* contentColumn = new QVBoxLayout(content);
    // Nested so that clearing the entries leaves the stretch below in place; it keeps a short list
    // at the top.
    list_ = new QVBoxLayout;
    list_->setSpacing(8);
    contentColumn->addLayout(list_);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    setMinimumHeight(520);
    refresh();
}

// Rebuilds the chips and the entries from the provider's current questions. Open and closed states
// are not changed on existing widgets but decided anew for each entry from expanded_.
void StorefrontFaqSheet::refresh()
{
    if (!provider_)
        return;
    const AppTheme theme = currentTheme();
    const std::vector<json::Object>& faqs = provider_->faqs();
    clearLayout(chipsHolder_);
    std::vector<FilterChipRow::Chip> chips;
    // The chip for "all" gets a readable label but keeps "all" as its value, which is what a click
    // stores in topic_.
    for (const QString& t : StorefrontFaqs::topics(faqs))
        chips.push_back({t, t == u"all" ? QStringLiteral("All Topics") : t});
    auto* row = new FilterChipRow(chips, QStringLiteral("storefrontFaqTopic_"), theme.colorScheme().primary);
    // Every chip of the topic is lit: two categories that differ only in case are two chips of one topic.
    const QString topic = topic_;
    row->setSelectedWhere([topic](const QString& value) { return StorefrontFaqs::sameTopic(value, topic); });
    connect(row, &FilterChipRow::chipClicked, this, [this](const QString& value) {
        // Clicking the current topic, also through a chip that differs only in case, changes
        // nothing and so leaves an open answer open.
        if (StorefrontFaqs::sameTopic(value, topic_))
            return;
        topic_ = value;
        expanded_ = -1;
        refresh();
    });
    chipsHolder_->addWidget(row);

    clearLayout(list_);
    const std::vector<json::Object> shown = StorefrontFaqs::shown(faqs, topic_, search_);
    if (shown.empty()) {
        for (const auto& [text, size] : {std::pair{QStringLiteral("🔍"), 28}, std::pair{QStringLiteral("No FAQs match your search."), 15},
                                         std::pair{QStringLiteral("Try another keyword or choose All Topics."), 13}}) {
            auto* label = makeTextLabel(text, size, QFont::Normal, theme.secondaryText(), nullptr);
            label->setAlignment(Qt::AlignCenter);
            // Of the three lines only the message itself, recognised by its size, gets an object
            // name.
            if (size == 15)
                label->setObjectName(QStringLiteral("storefrontFaqEmpty"));
            list_->addWidget(label);
        }
        return;
    }
    // The position i ties an entry together: it forms the object name, is compared with expanded_
    // and is stored by the click handler.
    for (int i = 0; i < int(shown.size()); ++i) {
        const json::Object& faq = shown[size_t(i)];
        auto* entry = new ClickableFrame;
        entry->setObjectName(QStringLiteral("storefrontFaq_%1").arg(i));
        entry->setAttribute(Qt::WA_StyledBackground);
        // The rule names this one entry, because a bare border rule would also be inherited by the
        // labels inside it.
        entry->setStyleSheet(QStringLiteral("#storefrontFaq_%1 { border: 1px solid %2; border-radius: 10px; }").arg(i).arg(theme.border().name()));
        entry->setCursor(Qt::PointingHandCursor);
        auto* c = new QVBoxLayout(entry);
        auto* top = new QHBoxLayout;
        // Trimming first makes a category of blanks count as missing, so it is shown as "General".
        const QString category = json::readString(faq, "category").trimmed();
        auto* badge = makeTextLabel(category.isEmpty() ? QStringLiteral("General") : category, 11, QFont::DemiBold,
                                    theme.colorScheme().primary, entry);
        top->addWidget(badge);
        auto* question = makeTextLabel(json::readString(faq, "question"), 14, QFont::DemiBold, theme.strongText(), entry);
        question->setWordWrap(true);
        top->addWidget(question, 1);
        top->addWidget(makeTextLabel(i == expanded_ ? QStringLiteral("▴") : QStringLiteral("▾"), 14, QFont::Normal,
                                     theme.secondaryText(), entry));
        c->addLayout(top);
        // The answer label is created only for the open entry, so its object name occurs at most
        // once in the list.
        if (i == expanded_) {
            auto* answer = makeTextLabel(json::readString(faq, "answer"), 13, QFont::Normal, theme.bodyText(), entry);
            answer->setObjectName(QStringLiteral("storefrontFaqAnswer"));
            answer->setWordWrap(true);
            c->addWidget(answer);
        }
        connect(entry, &ClickableFrame::clicked, this, [this, i] {
            // With entry 2 open, a click on 2 stores -1 and closes it; a click on 4 stores 4,
            // which opens that one and closes 2 in the same rebuild.
            expanded_ = expanded_ == i ? -1 : i;
            refresh();
        });
        list_->addWidget(entry);
    }
}
