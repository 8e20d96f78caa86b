#pragma once
#include "core/providers/SignedInSession.h"
#include "core/storage/GuardedCopy.h"
#include "features/pos/HeldCart.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>
#include <vector>

class AppPreferences;

// The parked carts of the counter sale, oldest first, for the whole run; kept in the preferences as one
// JSON array, rewritten whole on every change. Empty when created; load() reads the stored list. Emits
// changed() when the list changes. A cart parked is listed once it is on disk (or once the disk refused it: it
// is then kept for this run only), so that no cart the screen shows as held is lost in a crash.
//
// Start-up starts load() without waiting, so a cart may be parked (or removed) before the stored list has
// been read. Such changes are kept in memory and laid over the stored list when it arrives, and nothing is
// written before then: an early write would replace the stored carts with the few parked so far.
//
// A cart whose sale the server refused because it no longer knew the session is kept apart, for the user who
// was ringing it up: it joins the list when that user signs in again (followSession), and no one else sees it
// before.
//
// The preferences file can lose the list without an error (QSettings reads a renamed section, a joined line or
// a stray quote as keys gone missing), so a list that was written is never taken for "none": every write also
// keeps a copy of the list beside the offline store (AppPreferences::keepCopyOf), put down before the preferences
// are. And one flipped bit inside the list's line may still parse, as another price, tax rate or quantity, so the
// line carries a check of its own beside it, under its key + ".checksum" (GuardedCopy::checksumOf, the copy's own),
// written in the same sync. The line is the list when its check holds, or when it is the very text of a copy that
// reads; a line stored before lines had a check is taken as it stands unless a copy that reads says otherwise.
// Anything else is damage: the file is kept aside as damaged (and shown with the offline files set aside), the carts
// come back from the copy (with no copy that reads, from the damaged line as it stands, told all the same), and the
// list goes down again at once. A list that holds is the truth, and its check and copy are brought in line with it.
// The carts kept until sign-in are guarded alike, with a copy and a check of their own.
class HeldCartsStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char* storageKey = "merka_pos.held_carts";
    // Where stored text that could not be read is kept aside before the first write replaces it.
    static constexpr const char* unreadableKey = "merka_pos.held_carts.unreadable";
    // The carts kept for a user until they sign in again: an object of lists of held carts, by owner.
    static constexpr const char* signInKey = "merka_pos.held_carts.after_sign_in";
    // The copies of the two lists, in the directory given (the offline store's).
    static constexpr const char* copyFileName = "held_carts.json";
    static constexpr const char* signInCopyFileName = "held_carts_after_sign_in.json";

    // The carts kept until sign-in: owner, and their carts, in the order stored.
    using KeptCarts = std::vector<std::pair<QString, std::vector<HeldCart>>>;

    // `copyDirectory` empty: no copies are kept (tests of what the preferences alone do).
    explicit HeldCartsStore(AppPreferences& preferences, const QString& copyDirectory = {}, QObject* parent = nullptr);

    // Replaces the list with the stored one and notifies. Nothing stored (or an empty text) leaves the list
    // as it is; a stored list that does not read back or fails its check (see above) is logged as
    // "HeldCartsStore.load error: <error>" and replaced by the carts its copy holds (none: the list stays as it
    // is). Never fails.
    QCoro::Task<void> load();

    // A copy of the list.
    std::vector<HeldCart> carts() const { return carts_; }

    // Writes the list with the cart appended; once that is on disk, appends it to the list and notifies.
    // Completes then, false when the disk refused it (it is listed all the same, for this run only). The wait
    // is beside the event loop.
    QCoro::Task<bool> add(HeldCart cart);
    // Removes every cart with that id, notifies and writes the list.
    void remove(const QString& id);
    // Completes once the list as it is now is on disk (waiting for the stored list to be read first), false
    // when it could not be written: it is then kept in memory only, for this run, and the next call writes it
    // again. The wait is beside the event loop. What the cashier is told is kept is told after this.
    QCoro::Task<bool> saved();

    // The owner of a cart kept until sign-in: the company and the user of a session.
    static QString ownerOf(const SignedInSession& session);
    // Keeps `cart` apart for `owner` until they sign in again; completes once it is on disk (false when it
    // could not be written).
    QCoro::Task<bool> keepUntilSignIn(QString owner, HeldCart cart);
    // Takes back a cart kept for `owner` that is not needed after all (the session stood).
    void forgetKept(const QString& owner, const QString& id);
    // From now on, each time `session` is signed in, the carts kept for its owner join the list.
    void followSession(SignedInSession& session);

Q_SIGNALS:
    void changed();
    // The stored list has been read (or found absent or unreadable); emitted once.
    void loaded();

private:
    // Writes the whole list as it is now, or, before the stored list was read, once it has been. A failure
    // is logged as "HeldCartsStore.persist error: <error>"; the list in memory stays.
    void persist();
    // The stored list (none: nothing usable stored) with the changes made before it arrived laid over it.
    void finishLoad(std::optional<std::vector<HeldCart>> stored);
    // The carts kept until sign-in, by owner (an unreadable text reads as none, logged and kept aside). The first
    // read checks them (checkKept).
    KeptCarts readKept();
    // Reads the carts kept until sign-in against their check and copy, once, as the file was read: damage is kept
    // aside and told as the list's is, "HeldCartsStore.readKept error: <error>", and what came back is written again.
    KeptCarts checkKept();
    bool writeKept(const KeptCarts& kept);
    // Moves the carts kept for `owner` into the list.
    void bringBack(const QString& owner);

    AppPreferences& preferences_;
    QString copyFile_;     // empty: no copy
    QString keptCopyFile_; // of the carts kept until sign-in; empty: no copy
    bool keptChecked_ = false;
    std::vector<HeldCart> carts_;
    // Parked, on their way to the disk, not listed yet; written after the listed ones.
    std::vector<HeldCart> parking_;
    bool loaded_ = false;
    bool writePending_ = false;
    // The list on disk may be older than this one: the last write of it failed.
    bool behind_ = false;
    // Ids removed before the stored list was read.
    QStringList removedEarly_;
    QPointer<SignedInSession> session_;
};
