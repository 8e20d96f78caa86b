/*
 * Stores the first answer before signalling, so a waiter finds it.
 */
#include "core/storage/KeychainRequest.h"

#include <utility>

void KeychainRequest::answer(KeychainAnswer answer)
{
    if (answered_)
        return;
    answered_ = true;
    answer_ = std::move(answer);
    Q_EMIT finished();
}
