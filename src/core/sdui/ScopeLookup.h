#pragma once
// Scopes that a screen places above its elements (the page context, the page form) are QObjects made as
// direct children of the providing widget. An element finds the nearest one by walking up its parents, so
// nothing has to be handed down through the builders, and no widget code is needed to look one up.

#include <QObject>

template <typename Scope>
Scope* nearestScope(const QObject* node)
{
    for (const QObject* at = node; at; at = at->parent()) {
        if (auto* scope = at->findChild<Scope*>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}
