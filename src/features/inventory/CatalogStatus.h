#pragma once

// The load state of the product list: every load passes through `loading`, then ends `loaded` or `error`.
enum class CatalogStatus { loading, loaded, error };
