#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class FilterChipRow;
class QLabel;
class QVBoxLayout;
class SearchLineEdit;
class StorefrontProvider;

// "Frequently Asked Questions": the store's FAQs with a search over questions and answers, topic chips from
// their categories, and one expandable entry per FAQ. It loads nothing; it shows what the page holds.
class StorefrontFaqSheet : public QWidget {
    Q_OBJECT
public:
    StorefrontFaqSheet(StorefrontProvider* provider, QString topic, QWidget* parent = nullptr);

    const QString& topic() const { return topic_; }

private:
    void refresh();

    QPointer<StorefrontProvider> provider_;
    QString topic_;
    QString search_;
    int expanded_ = -1;
    SearchLineEdit* searchField_ = nullptr;
    QVBoxLayout* chipsHolder_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};
