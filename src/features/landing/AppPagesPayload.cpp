/*
 * Turns the server's answer into the pages and the sheet's texts. For the title, subtitle and
 * footer, a flat key such as "modal_title" wins over the nested "modal" or "footer" object, and a
 * default comes last. The version fields must be read before the footer, whose defaults are built
 * from them.
 */
#include "features/landing/AppPagesPayload.h"

namespace {

std::optional<QString> pageText(const json::Object& object, std::string_view key)
{
    const json::Value* value = json::find(object, key);
    return value ? json::textOf(*value) : std::nullopt;
}

// Only a JSON true counts; a number 1 or the text "true" reads as false.
bool isTrue(const json::Value* value) { return value && value->is_bool() && value->as_bool(); }

} // namespace

AppPagesPayload AppPagesPayload::fromAnswer(const json::Object& answer)
{
    AppPagesPayload payload;
    if (const json::Array* pages = json::asArray(json::find(answer, "data"))) {
        for (const json::Value& element : *pages) {
            // Elements that are not objects are skipped, but an exception from a page ends the
            // whole read.
            if (const json::Object* page = json::asObject(element))
                payload.pages.push_back(AppPageModel::fromJson(*page));
        }
    }
    const json::Value* show = json::find(answer, "show_app_version");
    const json::Value* footerFlag = json::find(answer, "footer_visible");
    // "footer_visible" stands in only when "show_app_version" is absent: false for the latter with
    // true for the former hides the version yet shows the footer.
    payload.showAppVersion = show ? isTrue(show) : isTrue(footerFlag);
    payload.appVersion = pageText(answer, "app_version");

    const json::Object* modal = json::asObject(json::find(answer, "modal"));
    const json::Object* footer = json::asObject(json::find(answer, "footer"));
    if (auto title = pageText(answer, "modal_title"))
        payload.modalTitle = *title;
    else if (modal)
        payload.modalTitle = pageText(*modal, "title").value_or(defaultTitle());
    if (auto subtitle = pageText(answer, "modal_subtitle"))
        payload.modalSubtitle = *subtitle;
    else if (modal)
        payload.modalSubtitle = pageText(*modal, "subtitle").value_or(defaultSubtitle());

    if (footerFlag)
        payload.footerVisible = isTrue(footerFlag);
    else if (footer)
        payload.footerVisible = isTrue(json::find(*footer, "visible"));
    else
        payload.footerVisible = payload.showAppVersion && payload.appVersion && !payload.appVersion->isEmpty();

    if (auto text = pageText(answer, "footer_text"))
        payload.footerText = text;
    else if (footer && pageText(*footer, "text"))
        payload.footerText = pageText(*footer, "text");
    else
        payload.footerText = payload.appVersion;
    return payload;
}
