/*
 * Checks which sounds each kind of alert makes, in which order and with what pause, and that push
 * notifications stay without a device token. The service owns a recorder that appends to a log and
 * a list of times held by the test, so both can be read while a sound is still playing and after
 * it is done.
 */
#include "core/services/PushNotificationService.h"
#include "core/services/SoundAlertService.h"
#include "core/utils/BlockingWait.h"

#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records each sound with the time it was made.
class RecordingSounds : public SystemSounds {
public:
    // Keeps references only: the log and the times must be declared before the service, so that
    // they outlive it.
    RecordingSounds(QStringList& log, QList<qint64>& times) : log_(log), times_(times) { clock_.start(); }
    void alert() override { record(QStringLiteral("alert")); }
    void click() override { record(QStringLiteral("click")); }
    void hapticPulse() override { record(QStringLiteral("haptic")); }

private:
    void record(const QString& what)
    {
        log_ << what;
        times_ << clock_.elapsed();
    }
    QStringList& log_;
    QList<qint64>& times_;
    QElapsedTimer clock_;
};

struct PatternCase {
    const char* kind;
    QStringList pattern;
};

TEST(SoundAlertServiceTest, EachKindPlaysItsPatternComparedExactly)
{
    // Kinds are matched by exact case: "alarm" gives two alerts, but "ALARM" falls to the click
    // that unknown and empty kinds get.
    const std::vector<PatternCase> cases = {
        {"bell", {"alert", "haptic"}},
        {"alert", {"alert", "alert", "haptic"}},
        {"alarm", {"alert", "alert", "haptic"}},
        {"ALARM", {"click", "haptic"}},
        {"Bell", {"click", "haptic"}},
        {"", {"click", "haptic"}},
        {"new_order", {"click", "haptic"}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.kind);
        QStringList log;
        QList<qint64> times;
        SoundAlertService service(std::make_unique<RecordingSounds>(log, times));
        blockingWait(service.play(QString::fromLatin1(c.kind)));
        EXPECT_EQ(log, c.pattern);
    }
}

TEST(SoundAlertServiceTest, TheAlarmPausesBetweenItsTwoAlertsAndCompletesAfterTheSecond)
{
    QStringList log;
    QList<qint64> times;
    SoundAlertService service(std::make_unique<RecordingSounds>(log, times));

    // The first alert is made before play returns; the rest waits until the task is driven below.
    auto task = service.play(QStringLiteral("alarm"));
    EXPECT_EQ(log, QStringList{QStringLiteral("alert")}); // the second waits for the pause
    blockingWait(std::move(task));

    ASSERT_EQ(log.size(), 3);
    // Entries 0 and 1 are the two alerts, entry 2 the haptic pulse. The bounds allow a timer 5 ms
    // early and half a second of delay on a busy machine.
    EXPECT_GE(times[1] - times[0], SoundAlertService::alarmPauseMs - 5);
    EXPECT_LT(times[1] - times[0], SoundAlertService::alarmPauseMs + 500);
}

TEST(SoundAlertServiceTest, WithoutPlatformSoundsPlayingIsSilentAndCompletes)
{
    SoundAlertService service;
    blockingWait(service.play(QStringLiteral("bell")));
    SUCCEED();
}

TEST(PushNotificationServiceTest, InitializeDoesNothingAndNoDeviceTokenIsEverSet)
{
    auto& push = PushNotificationService::instance();
    blockingWait(push.initialize());
    // A second call must complete like the first.
    blockingWait(push.initialize());
    EXPECT_FALSE(push.deviceToken().has_value());
}

} // namespace
