#include "core/storage/JsonFile.h"

#include "core/storage/StorageException.h"
#include "core/storage/StoreDirectory.h"

#include <QDebug>

JsonFile::JsonFile(StoreDirectory& directory, QString fileName, Top top)
    : m_file(directory, std::move(fileName))
    , m_top(top)
    , m_value(emptyValue())
{
}

json::Value JsonFile::emptyValue() const
{
    return m_top == Top::Array ? json::Value(json::Array()) : json::Value(json::Object());
}

bool JsonFile::screen(json::Value&, bool) { return false; }

std::optional<json::Value> JsonFile::refresh(bool* screened)
{
    beforeRefresh();
    const std::optional<FileBytes> read = m_file.refreshBytes();
    if (!read)
        return std::nullopt;
    m_encodedCurrent = false;
    const std::string_view bytes = read->view();

    json::Value value;
    bool damaged = false;
    if (StoreDirectory::isBlank(bytes)) {
        value = emptyValue();
    } else {
        try {
            value = json::parse(std::string_view(bytes));
        } catch (const json::ParseError&) {
            damaged = true;
        }
    }
    if (!damaged)
        damaged = m_top == Top::Array ? !value.is_array() : !value.is_object();
    if (damaged) {
        // Its sales and changes may be all there is of them: kept whole for someone to look at, while a
        // fresh file lets the till go on.
        m_file.setAside();
        value = emptyValue();
    }
    *screened = screen(value, damaged);
    return value;
}

const json::Value& JsonFile::load()
{
    beforeStep();
    bool screened = false;
    // Rows set aside: the file says so from now on.
    if (std::optional<json::Value> fresh = refresh(&screened))
        finishRead(std::move(*fresh), screened);
    return m_value;
}

json::Value JsonFile::take()
{
    load();
    // From here until save() the kept copy is being changed, so it no longer matches the disk; a failure
    // before the write completes leaves it dropped and the next step reads the file again.
    m_file.cached = false;
    return std::move(m_value);
}

void JsonFile::write(const json::Value& value)
{
    beforeStep();
    m_encodedCurrent = false;
    m_encoded.clear();
    json::writeTo(m_encoded, value);
    const FilePieces encoded{std::string_view(m_encoded)};
    m_file.stampWritten(encoded, directory().writeAtomically(m_file.path(), encoded));
    afterSave();
}

void JsonFile::save(json::Value value)
{
    write(value);
    m_encodedCurrent = true;
    putBack(std::move(value));
}

void JsonFile::putBack(json::Value value)
{
    // The file is still what the value was read from (and, after a write of ours, what `m_encoded` holds).
    m_value = std::move(value);
    m_file.cached = true;
}

void JsonFile::finish(json::Value value, bool changed)
{
    if (changed)
        save(std::move(value));
    else
        putBack(std::move(value));
}

void JsonFile::finishRead(json::Value value, bool changed)
{
    if (!changed) {
        putBack(std::move(value));
        return;
    }
    try {
        write(value);
    } catch (const StorageException& e) {
        // What the read found still holds; only the note of it in the file waits for a disk that takes it.
        qWarning().noquote() << QStringLiteral("AppDatabase: %1 stays as it was until it can be written: %2")
                                    .arg(name(), e.message());
        m_value = std::move(value);
        m_file.cached = false;
        return;
    }
    m_encodedCurrent = true;
    putBack(std::move(value));
}
