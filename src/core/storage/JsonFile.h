#pragma once
// A store file that holds one JSON value, read and written whole: sync_meta.json (an object) and the two
// outboxes (arrays). Every change is one read-change-write of the whole file (take, change, save), and the
// decoded value is kept between steps (see KeptFile). A file that cannot be read, or whose top level is of
// the wrong kind, is set aside whole and a fresh file starts (see StoreDirectory).
//
// One step at a time per file: every step does its read, change and write without suspending, so a step runs
// to its end on the event loop before any other step can touch the same file, and steps run in the order
// they were started.

#include "core/json/Json.h"
#include "core/storage/KeptFile.h"

#include <optional>
#include <string>

class StoreDirectory;

class JsonFile {
public:
    enum class Top { Object, Array };

    JsonFile(StoreDirectory& directory, QString fileName, Top top);
    virtual ~JsonFile() = default;
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    // The decoded file, up to date with the disk.
    const json::Value& load();
    // The decoded file for a change: the caller owns it and hands it to save(), or to putBack() when it
    // turned out unchanged.
    json::Value take();
    void save(json::Value value);
    void putBack(json::Value value);
    // save() when the step changed the value, putBack() otherwise.
    void finish(json::Value value, bool changed);
    // The same for a read that set rows aside: when the disk refuses the write, the read still gives what it
    // found, the file stays as it was, and the next step reads it and sets the rows aside again.
    void finishRead(json::Value value, bool changed);

    const QString& name() const { return m_file.name(); }
    StoreDirectory& directory() const { return m_file.directory(); }

protected:
    // Called first by every step (the sales outbox waits for its fold here).
    virtual void beforeStep() {}
    // Called before the file is looked at, with the kept copy still in place: may drop it.
    virtual void beforeRefresh() {}
    // The file as read (empty when it was missing, blank or set aside as `damaged`): the room may add to it
    // and set rows aside. True when rows were set aside, so the file is written so at once.
    virtual bool screen(json::Value& value, bool damaged);
    // After the file was written.
    virtual void afterSave() {}

    json::Value emptyValue() const;

    KeptFile m_file;
    Top m_top;
    json::Value m_value;
    // The last write, kept so a queued sale only appends its row.
    std::string m_encoded;
    bool m_encodedCurrent = false; // `m_encoded` is the file as `m_value` stands

private:
    // Writes the value whole (see StoreDirectory); throws when the disk refuses it, the file then as it was.
    void write(const json::Value& value);
    // None when the kept value still matches the file; otherwise its decoded value after screen().
    std::optional<json::Value> refresh(bool* screened);
};
