// Loaded by WebKit into each web process of velmora-web, to tell where the page stands: WebKit's API gives no scroll
// offset, and runs no script through it while the page's are off. This reads the offset in a script world of its
// own, which shares the document but nothing of the page's scripts, and only when asked: a still page is never asked.

#include "browser/page/PagePlace.h"

#include <wpe/webkit-web-extension.h>

#include <array>
#include <cmath>

namespace {

/// Through the prototypes' own getters, so that an element named like a property of the document cannot stand in.
constexpr const char* Measure = R"((() => {
    const get = (type, name, object) => Object.getOwnPropertyDescriptor(type.prototype, name).get.call(object);
    const root = get(Document, "scrollingElement", document) || get(Document, "documentElement", document);
    return [scrollY, innerHeight, root ? get(Element, "scrollHeight", root) : innerHeight];
})())";

WebKitScriptWorld* world = nullptr;

gboolean answer(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), browser::PlaceQuestion) != 0)
        return FALSE;
    std::array<double, 3> place{NAN, NAN, NAN};
    JSCContext* context = webkit_frame_get_js_context_for_script_world(webkit_web_page_get_main_frame(page), world);
    JSCValue* value = jsc_context_evaluate(context, Measure, -1);
    if (jsc_value_is_array(value)) {
        for (guint i = 0; i < place.size(); ++i) {
            JSCValue* item = jsc_value_object_get_property_at_index(value, i);
            if (jsc_value_is_number(item))
                place[i] = jsc_value_to_double(item);
            g_object_unref(item);
        }
    }
    g_object_unref(value);
    g_object_unref(context);
    webkit_user_message_send_reply(
        message, webkit_user_message_new(browser::PlaceQuestion, g_variant_new("(ddd)", place[0], place[1], place[2])));
    return TRUE;
}

void pageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    g_signal_connect(page, "user-message-received", G_CALLBACK(answer), nullptr);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    world = webkit_script_world_new_with_name("velmora-web");
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
}
