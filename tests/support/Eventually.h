#pragma once
#include <QDeadlineTimer>
#include <QTest>

// Lets the event loop run until `done` holds or the time is up, and says whether it holds. The limit only
// bounds a failing test: a passing one returns as soon as the condition is met, so it is generous enough for a
// loaded machine running the suite in parallel under the sanitizer.
template <typename Pred>
bool eventually(Pred done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}
