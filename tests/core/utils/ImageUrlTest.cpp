#include "core/utils/ImageUrl.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

TEST(ImageUrl, ResolvesEveryAddressToHttps)
{
    const QString platform = QString::fromUtf8(build::platformUrl);
    struct Case {
        QString path;
        QString base;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"uploads/a.png", "http://host/api", "https://host/uploads/a.png"},
        {"/uploads/a.png", "", platform + "/uploads/a.png"},
        {"  /uploads/a.png  ", "   ", platform + "/uploads/a.png"},
        {"a.png", "https://host/api/v1/pos/", "https://host/a.png"},
        {"a.png", "https://host/API/V1", "https://host/a.png"},
        {"a.png", "https://host/shop/", "https://host/shop/a.png"},
        {"a.png", "https://host/api/api", "https://host/api/a.png"}, // each suffix goes at most once
        {"http://cdn.example/x.jpg", "", "https://cdn.example/x.jpg"},
        {"https://cdn.example/x.jpg", "", "https://cdn.example/x.jpg"},
        {"//cdn.example/x.jpg", "", "https://cdn.example/x.jpg"},
        {"data:image/png;base64,AAAA", "", "data:image/png;base64,AAAA"},
        {"   ", "https://host", std::nullopt},
        {"", "https://host", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveImageUrl(c.path, c.base), c.expected) << c.path.toStdString() << " | " << c.base.toStdString();
}
