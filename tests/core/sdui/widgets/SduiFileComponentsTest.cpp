#include "SduiLiveComponentFixture.h"

#include "core/sdui/SduiFileRules.h"
#include "core/sdui/widgets/SduiFilePickerField.h"
#include "core/sdui/widgets/SduiFileUploadField.h"
#include "core/utils/BlockingWait.h"
#include "core/widgets/AppNetworkImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class SduiFileComponentsTest : public SduiLiveComponentFixture {
protected:
    // A file of `size` bytes in the test's folder (sparse: big ones cost no disk).
    QString file(const QString& name, qint64 size, char fill = 'x')
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        if (size <= 4096)
            f.write(QByteArray(size, fill));
        else
            EXPECT_TRUE(f.resize(size));
        f.close();
        return f.fileName();
    }

    std::vector<testserver::RecordedRequest> uploads() const { return received(QStringLiteral("/api/tenant/uploads")); }
    // Requests that write: pictures the previews fetch do not count.
    int writes() const
    {
        int n = 0;
        for (const testserver::RecordedRequest& r : server.requests())
            n += r.method != "GET";
        return n;
    }

    QTemporaryDir dir;
};

// Clicks the choice `name` of the open source sheet.
bool chooseSource(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* choice = top->findChild<QPushButton*>(name); choice && choice->isVisible()) {
            QTest::mouseClick(choice, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// The size limit is checked on the file's size on disk, through the real area and source sheet: one byte over
// is refused before anything is read or sent; the limit itself is uploaded, and its link goes into the form.
TEST_F(SduiFileComponentsTest, ThePickerRefusesAFileOverTheLimitBeforeItIsRead)
{
    auto* picker = build<SduiFilePickerField>(R"({"type": "file_picker", "upload_endpoint": "/api/tenant/uploads", "max_size_mb": 2})");
    ASSERT_NE(picker, nullptr);
    files.answers = {file(QStringLiteral("big.pdf"), 2097153), file(QStringLiteral("exact.pdf"), 2097152)};

    auto* area = host->findChild<QAbstractButton*>(QStringLiteral("sduiFilePickerArea"));
    ASSERT_NE(area, nullptr);
    QTest::mouseClick(area, Qt::LeftButton);
    bool chosen = false;
    ASSERT_TRUE(eventually([&] { return chosen || (chosen = chooseSource(QStringLiteral("sduiFileSource_document"))); }));
    ASSERT_TRUE(eventually([&] { return snackText() == QLatin1String("That file is larger than the 2MB limit."); }));
    EXPECT_EQ(files.asked.front(), SduiFileRules::defaultExtensions());
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(formValue("attachment"), QStringLiteral("<absent>"));

    blockingWait(picker->pickDocument());
    ASSERT_EQ(uploads().size(), 1u);
    const std::optional<testserver::RecordedRequest::FormPart> part = uploads()[0].multipartField("file");
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->fileName, QStringLiteral("exact.pdf"));
    EXPECT_EQ(part->content.size(), 2097152);
    const QString link = server.baseUrl() + QStringLiteral("/storage/uploads/1/exact.pdf");
    EXPECT_EQ(formValue("attachment"), QStringLiteral("\"%1\"").arg(link));
    EXPECT_EQ(picker->fileName(), QStringLiteral("exact.pdf"));
    EXPECT_FALSE(picker->isBusy());
    EXPECT_FALSE(picker->currentIsImage());
    auto* name = host->findChild<QLabel*>(QStringLiteral("sduiFilePickerName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("fullText").toString(), QStringLiteral("exact.pdf"));

    // Removing clears the form value (null) and asks the server nothing.
    server.clearRequests();
    QTest::mouseClick(host->findChild<QToolButton*>(QStringLiteral("sduiFilePickerRemove")), Qt::LeftButton);
    EXPECT_EQ(formValue("attachment"), QStringLiteral("null"));
    EXPECT_FALSE(picker->currentAddress().has_value());
    EXPECT_EQ(writes(), 0);
}

// An answer without a link is reported; the link, the file name and the form value stay as they were.
TEST_F(SduiFileComponentsTest, AnAnswerWithoutALinkKeepsNothingStale)
{
    (*formValues)["scan"] = "https://files.example/old-scan.pdf";
    auto* picker = build<SduiFilePickerField>(R"({"type": "file_picker", "name": "scan", "upload_endpoint": "/api/tenant/uploads?answer=no-url"})");
    ASSERT_TRUE(eventually([&] { return picker->currentAddress() == QStringLiteral("https://files.example/old-scan.pdf"); }));

    blockingWait(picker->uploadFile(file(QStringLiteral("new-scan.png"), 64)));
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_EQ(snackText(), SduiFileRules::noLinkMessage);
    EXPECT_EQ(snackColour(), QColor(0xEF, 0x44, 0x44));
    EXPECT_EQ(picker->currentAddress(), QStringLiteral("https://files.example/old-scan.pdf"));
    EXPECT_EQ(picker->fileName(), std::nullopt);
    EXPECT_EQ(formValue("scan"), QStringLiteral("\"https://files.example/old-scan.pdf\""));
    EXPECT_FALSE(picker->isBusy());
    EXPECT_EQ(host->findChild<QLabel*>(QStringLiteral("sduiFilePickerName"))->property("fullText").toString(),
              QStringLiteral("Attachment uploaded"));

    // The file upload field reports it too, and keeps its preview.
    auto* upload = build<SduiFileUploadField>(R"({"type": "file_upload", "current_url": "https://files.example/logo.png",
                                                    "upload_endpoint": "/api/tenant/uploads?answer=no-url"})");
    clearSnack();
    files.answers = {file(QStringLiteral("logo2.png"), 64)};
    blockingWait(upload->pickAndUpload());
    EXPECT_EQ(snackText(), SduiFileRules::noLinkMessage);
    EXPECT_EQ(upload->currentAddress(), QStringLiteral("https://files.example/logo.png"));
    EXPECT_FALSE(upload->isBusy());
}

TEST_F(SduiFileComponentsTest, ThePickersChecksAndNestedLinks)
{
    auto* picker = build<SduiFilePickerField>(R"({"type": "file_picker", "upload_endpoint": "/api/tenant/uploads?answer=nested",
                                                   "response_url_path": "data.file.url", "field_name": "document"})");
    blockingWait(picker->uploadFile(file(QStringLiteral("anim.gif"), 16)));
    EXPECT_EQ(snackText(), SduiFileRules::extensionMessage(SduiFileRules::defaultExtensions()));
    EXPECT_TRUE(uploads().empty());

    // A camera photo without an extension is sent as a JPEG named with ".jpg".
    blockingWait(picker->upload(QStringLiteral("IMG_0042"), QByteArray("jpeg bytes")));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].multipartField("document")->fileName, QStringLiteral("IMG_0042.jpg"));
    EXPECT_EQ(formValue("attachment"), QStringLiteral("\"%1/storage/uploads/1/IMG_0042.jpg\"").arg(server.baseUrl()));
    EXPECT_TRUE(picker->currentIsImage());

    // Without an upload address nothing can be sent.
    auto* bare = build<SduiFilePickerField>(R"({"type": "file_picker", "name": "other"})");
    clearSnack();
    blockingWait(bare->uploadFile(file(QStringLiteral("ok.pdf"), 16)));
    EXPECT_EQ(snackText(), SduiFileRules::unavailableMessage);
}

// Deletes and uploads named by a page keep to the configured server's "/api/": a delete elsewhere is refused
// with the request's message and the preview stays; an upload address that would leave the server is refused.
TEST_F(SduiFileComponentsTest, RequestsOutsideTheApiAreRefused)
{
    auto* upload = build<SduiFileUploadField>(R"({"type": "file_upload", "name": "logo", "current_url": "/storage/logo.png",
                                                    "upload_endpoint": "@evil.example/upload", "delete_endpoint": "/storage/uploads/1/logo.png"})");
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->partName(), QStringLiteral("logo"));
    auto* remove = host->findChild<QPushButton*>(QStringLiteral("sduiFileUploadRemove"));
    ASSERT_TRUE(remove && remove->isVisible());
    server.clearRequests();
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("SDUI endpoints must start with /api/."));
    EXPECT_EQ(upload->currentAddress(), QStringLiteral("/storage/logo.png"));
    EXPECT_TRUE(remove->isVisible());
    EXPECT_TRUE(host->findChild<AppNetworkImage*>(QStringLiteral("sduiFileUploadPreview"))->isVisible());

    clearSnack();
    files.answers = {file(QStringLiteral("logo.png"), 64)};
    blockingWait(upload->pickAndUpload());
    EXPECT_EQ(snackText(), QStringLiteral("SDUI endpoint is outside the configured API origin."));
    EXPECT_EQ(writes(), 0);
    EXPECT_FALSE(upload->isBusy());
}

TEST_F(SduiFileComponentsTest, TheUploadFieldSendsUnderItsNameAndDeletes)
{
    auto* upload = build<SduiFileUploadField>(R"({"type": "file_upload", "name": "logo", "upload_endpoint": "/api/tenant/uploads",
                                                    "delete_endpoint": "/api/tenant/uploads/1"})");
    auto* remove = host->findChild<QPushButton*>(QStringLiteral("sduiFileUploadRemove"));
    EXPECT_FALSE(remove->isVisible());
    files.answers = {file(QStringLiteral("shop logo.png"), 128)};
    QTest::mouseClick(host->findChild<QPushButton*>(QStringLiteral("sduiFileUploadChoose")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return upload->currentAddress().has_value(); }));
    EXPECT_EQ(files.asked.front(), SduiFileRules::imageExtensions());
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].multipartField("logo")->fileName, QStringLiteral("shop logo.png"));
    EXPECT_EQ(*upload->currentAddress(), server.baseUrl() + QStringLiteral("/storage/uploads/1/shop_logo.png"));
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(formValues->size(), 0u) << "the upload field writes no form value";

    // A refusal of the server is shown as it stands.
    files.answers = {file(QStringLiteral("tool.sh"), 8)};
    blockingWait(upload->pickAndUpload());
    EXPECT_EQ(snackText(), QStringLiteral("This type of file cannot be uploaded."));
    EXPECT_EQ(*upload->currentAddress(), server.baseUrl() + QStringLiteral("/storage/uploads/1/shop_logo.png"));

    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !upload->currentAddress().has_value(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/tenant/uploads/1")).size(), 1u);
    EXPECT_FALSE(remove->isVisible());
}

} // namespace
