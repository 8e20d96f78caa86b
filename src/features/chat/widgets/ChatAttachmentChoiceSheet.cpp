/*
 * Lists the three choices as custom painted rows and closes the sheet with the value of the row
 * that was clicked. The constructor goes through a local table and makes one ChoiceRow for each
 * entry; a click passes the entry's value to AdaptiveSheetHost::close. Whether there is a camera
 * is decided once, by the constructor's argument, and affects only the camera row.
 */
#include "features/chat/widgets/ChatAttachmentChoiceSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "features/chat/widgets/ChatPalette.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCamera = 0xe412;
constexpr char16_t kGallery = 0xe413;

// One choice: an icon in a tinted circle, the title and a muted subtitle.
class ChoiceRow : public QAbstractButton {
public:
    // The texts go into the row's own members and not into QAbstractButton's text, since
    // paintEvent draws them in two fonts.
    ChoiceRow(char16_t glyph, QColor tint, QString title, QString subtitle, QWidget* parent)
        : QAbstractButton(parent), glyph_(glyph), tint_(tint), title_(std::move(title)), subtitle_(std::move(subtitle))
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(64);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent reads
        // underMouse() for the highlight.
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override { return QSize(360, 64); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ChatPalette c = ChatPalette::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && underMouse()) {
            QPainterPath hover;
            hover.addRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 10, 10);
            p.fillPath(hover, c.tile);
        }
        // A copy is made translucent, so that tint_ stays opaque for the glyph drawn over the
        // circle.
        QColor circle = tint_;
        circle.setAlpha(isEnabled() ? 36 : 18);
        // Centred vertically: in a row 64 high the 40 pixel circle starts at y 12.
        const QRectF dot(16, (height() - 40) / 2.0, 40, 40);
        p.setBrush(circle);
        p.setPen(Qt::NoPen);
        p.drawEllipse(dot);
        p.setFont(MaterialIcon::font(22));
        p.setPen(isEnabled() ? tint_ : c.mutedText);
        p.drawText(dot, Qt::AlignCenter, MaterialIcon::text(glyph_));

        QFont title = font();
        title.setPixelSize(14);
        title.setWeight(QFont::DemiBold);
        QFont subtitle = font();
        subtitle.setPixelSize(12);
        // 72 is the circle's left edge 16, its width 40 and a gap of 16. Taking 88 off the width
        // leaves 16 free on the right, so a row 360 wide has 272 for text.
        const QRect texts(72, 0, width() - 88, height());
        p.setFont(title);
        p.setPen(isEnabled() ? c.text : c.mutedText);
        // The title sits at the bottom of the upper half and the subtitle at the top of the lower
        // half, 2 pixels further down. The pair therefore meets around the middle whatever the
        // row's height.
        p.drawText(texts.adjusted(0, 0, 0, -height() / 2), Qt::AlignLeft | Qt::AlignBottom, title_);
        p.setFont(subtitle);
        p.setPen(c.mutedText);
        p.drawText(texts.adjusted(0, height() / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, subtitle_);
    }

private:
    char16_t glyph_;
    QColor tint_;
    QString title_;
    QString subtitle_;
};

} // namespace

ChatAttachmentChoiceSheet::ChatAttachmentChoiceSheet(bool cameraAvailable, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatAttachmentChoices"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 16);
    layout->setSpacing(4);
    auto* handle = new QWidget(this);
    // Nothing here sizes or paints the handle; the property is what a style sheet can select it
    // by.
    handle->setProperty("role", QStringLiteral("dragHandle"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    struct Choice {
        const char* value;
        char16_t glyph;
        QRgb tint;
        QString title;
        QString subtitle;
    };
    const Choice choices[] = {
        {"camera", kCamera, 0xFF2563EB, QStringLiteral("Take Photo"),
         cameraAvailable ? QStringLiteral("Capture photo with camera") : noCameraText()},
        {"gallery", kGallery, 0xFF10B981, QStringLiteral("Upload Photo from Gallery"),
         QStringLiteral("Select JPG, PNG, WEBP")},
        {"document", glyph::description, 0xFFF59E0B, QStringLiteral("Select Document / PDF"),
         QStringLiteral("PDF, Word document, Excel sheet, Text file")},
    };
    for (const Choice& choice : choices) {
        // QColor built from a QRgb ignores the alpha byte, so the tint is opaque.
        auto* row = new ChoiceRow(choice.glyph, QColor(choice.tint), choice.title, choice.subtitle, this);
        const QString value = QString::fromLatin1(choice.value);
        row->setObjectName(QStringLiteral("chatAttach_") + value);
        // The title and subtitle are only painted, so a screen reader learns them from these two
        // properties.
        row->setAccessibleName(choice.title);
        row->setAccessibleDescription(choice.subtitle);
        // A disabled button emits no clicked signal, so the sheet cannot return "camera" when
        // there is none.
        if (value == QLatin1String("camera"))
            row->setEnabled(cameraAvailable);
        // The value is captured by copy, because the table that choice refers to is gone once the
        // constructor returns.
        connect(row, &QAbstractButton::clicked, this, [this, value] { AdaptiveSheetHost::close(this, value); });
        layout->addWidget(row);
    }
}
