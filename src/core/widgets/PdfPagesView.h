#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QBuffer;
class QPdfDocument;
class QPdfView;
class QStackedLayout;
class LoadingIndicator;

// The pages of a PDF produced on demand, each at most `maxPageWidth` pixels wide, one under the other:
// a spinner while the bytes are produced, the pages once they are, and the fallback when they cannot be.
// It has no controls of its own; the screen around it prints and shares.
class PdfPagesView : public QWidget {
    Q_OBJECT
public:
    // The producer must return the task of a coroutine that owns what it reads (a free function taking its
    // values by value), not a capturing lambda coroutine: the view may close before the task ends. A
    // producer that throws, or bytes that are no PDF, show the fallback.
    using Producer = std::function<QCoro::Task<QByteArray>()>;
    using Fallback = std::function<QWidget*()>;

    enum class State { producing, shown, failed };

    PdfPagesView(Producer producer, int maxPageWidth, Fallback fallback, QWidget* parent = nullptr);
    ~PdfPagesView() override;

    State state() const { return state_; }
    // The bytes shown (empty before they are, and on failure).
    const QByteArray& bytes() const { return bytes_; }
    int maxPageWidth() const { return maxPageWidth_; }
    QPdfDocument* document() const { return document_.get(); }
    QPdfView* pdfView() const { return view_; }

Q_SIGNALS:
    void stateChanged(PdfPagesView::State state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> produce();
    void showBytes(QByteArray bytes);
    // The document finished loading, one way or the other.
    void documentSettled();
    void fail();
    void fitWidth();

    Producer producer_;
    Fallback fallback_;
    int maxPageWidth_;
    State state_ = State::producing;
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfDocument> document_;
    QStackedLayout* stack_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    QPdfView* view_ = nullptr;
};
