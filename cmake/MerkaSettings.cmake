# Addresses and contacts of the platform operator are settings of the build, never constants in the code.
set(MERKA_PLATFORM_URL "https://merka-pos.example" CACHE STRING
    "Default platform server address (scheme and host, no path)")
set(MERKA_SUPPORT_EMAIL "support@merka-pos.example" CACHE STRING "Support e-mail address of the platform operator")
set(MERKA_SUPPORT_PHONE "+10000000000" CACHE STRING "Support telephone number of the platform operator")
set(MERKA_SUPPORT_WHATSAPP "+10000000000" CACHE STRING "Support WhatsApp number of the platform operator")
set(MERKA_WHATSAPP_CHAT_URL "https://wa.me/" CACHE STRING
    "WhatsApp click-to-chat address; the number's digits are appended to it")
set(MERKA_DEMO_WEB_POS_URL "${MERKA_PLATFORM_URL}/demo/pos" CACHE STRING
    "The web sale screen of the demo tenant, offered by the demo banner of the home dashboard")
set(MERKA_DOCUMENT_FONT_DIR "/usr/share/fonts/truetype/noto" CACHE STRING
    "Directory holding NotoSans-Regular.ttf and NotoSans-Bold.ttf, the faces printed documents embed")

# The platform host (storefront subdomains live under it) is derived from the server address.
string(REGEX REPLACE "^[a-zA-Z]+://" "" _merka_host "${MERKA_PLATFORM_URL}")
string(REGEX REPLACE "[:/].*$" "" _merka_host "${_merka_host}")
set(MERKA_PLATFORM_HOST "${_merka_host}" CACHE STRING "Platform host under which tenant storefronts live")

# Samples shown in the administration forms (hints and examples, never sent anywhere).
set(MERKA_EXAMPLE_SHOP_URL "https://mystore.${MERKA_PLATFORM_HOST}" CACHE STRING
    "Example server address in the server address form's message")
set(MERKA_SAMPLE_STORE_PREFIX "mystore" CACHE STRING "Sample storefront subdomain prefix")
set(MERKA_SAMPLE_BRAND_DOMAIN "yourbrand.com" CACHE STRING "Sample brand domain of the custom domain card")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)

# The public landing page's contact details and download addresses (its built-in content and the defaults
# of empty contact fields).
# Empty by default: the landing page then leaves its "Head Office" card out unless the server names an address.
set(MERKA_OPERATOR_HEAD_OFFICE "" CACHE STRING "Head-office address shown on the landing page (empty: no card)")
set(MERKA_CALL_CENTER_PLACEHOLDER "${MERKA_SUPPORT_PHONE}" CACHE STRING
    "Call-centre number the landing page shows when the server gives none")
set(MERKA_ANDROID_DOWNLOAD_URL "${MERKA_PLATFORM_URL}/downloads/merka-pos.apk" CACHE STRING
    "Download address of the Android package")
set(MERKA_WINDOWS_DOWNLOAD_URL "${MERKA_PLATFORM_URL}/downloads/merka-pos-setup.exe" CACHE STRING
    "Download address of the Windows installer")
configure_file(${CMAKE_CURRENT_LIST_DIR}/LandingSettings.h.in ${CMAKE_BINARY_DIR}/generated/LandingSettings.h @ONLY)

# The shop page inside the client: the demo store that stands in the header until the catalog answer names
# the store, the store slug used when the answer names none, and the example code of the coupon field's hint.
set(MERKA_STOREFRONT_DEMO_NAME "Velmora" CACHE STRING "Store name shown before the storefront catalog answers")
set(MERKA_STOREFRONT_DEMO_PHONE "+1 555 0100" CACHE STRING "Store phone shown before the storefront catalog answers")
set(MERKA_STOREFRONT_DEMO_CITY "Location" CACHE STRING "Store city shown before the storefront catalog answers")
set(MERKA_STOREFRONT_FALLBACK_SLUG "demo-store" CACHE STRING "Store slug used when the catalog answer names none")
set(MERKA_STOREFRONT_EXAMPLE_COUPON "SAVE10" CACHE STRING "Example code in the storefront coupon field's hint")
configure_file(${CMAKE_CURRENT_LIST_DIR}/StorefrontSettings.h.in ${CMAKE_BINARY_DIR}/generated/StorefrontSettings.h
               @ONLY)
