#include "features/chat/ChatEmojiTabs.h"

namespace {

// The emojis of one tab, written apart by spaces; a "+" stands for the variation selector U+FE0F that
// belongs to the emoji before it (it asks for the colour picture) and is inserted with it.
QStringList emojis(const char* spaced)
{
    QStringList out = QString::fromUtf8(spaced).split(u' ', Qt::SkipEmptyParts);
    for (QString& e : out)
        e.replace(u'+', QChar(0xFE0F));
    return out;
}

} // namespace

const std::vector<ChatEmojiTabs::Tab>& ChatEmojiTabs::tabs()
{
    static const std::vector<Tab> table{
        {QStringLiteral("quick"), QStringLiteral("Quick"), QStringLiteral("⚡"),
         emojis("👍 👎 👏 🙌 🤝 ❤+ 🔥 🎉 ✅ ❌ 💯 🚀")},
        {QStringLiteral("smileys"), QStringLiteral("Smileys"), QStringLiteral("😊"),
         emojis("😊 😂 😃 😄 😁 😆 😎 🤔 😅 😍 🥳 😉 😇 🤫 😋 😜 🤤 🤠 🤩 🥺 😢 😭 👀 🙏")},
        {QStringLiteral("business"), QStringLiteral("Business"), QStringLiteral("🏪"),
         emojis("📦 💰 🧾 🏷+ 🛒 💳 🏪 🛍+ 🚚 📋 ⚡ 🔔 📍 📱 💻 💵 🪙 📈 📊 ⏰ ⏳ 💡 🎯 📢")},
        {QStringLiteral("symbols"), QStringLiteral("Symbols"), QStringLiteral("⭐"),
         emojis("⭐ 🌟 ✨ 💬 📞 🔒 🔑 📌 🎁 ☕ 🍽+ 🥇 🏆 ⚠+ 🚨 ❓ ❗ 🆗 💪 ✌+ 👋 🍕 🛡+")},
    };
    return table;
}

const ChatEmojiTabs::Tab& ChatEmojiTabs::tab(const QString& key)
{
    for (const Tab& t : tabs())
        if (t.key == key)
            return t;
    return tabs().front();
}

const QStringList& ChatEmojiTabs::reactions()
{
    static const QStringList list = emojis("👍 ❤+ 😂 😮 😢 🙏");
    return list;
}

ChatEmojiTabs::Edit ChatEmojiTabs::insert(const QString& text, int start, int end, const QString& emoji)
{
    const int length = int(text.size());
    if (start < 0 || start > length)
        start = length;
    if (end < 0 || end > length)
        end = length;
    if (end < start)
        std::swap(start, end);
    Edit edit;
    edit.text = text.left(start) + emoji + text.mid(end);
    edit.caret = start + int(emoji.size());
    return edit;
}
