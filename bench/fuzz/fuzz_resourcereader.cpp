// The resource reader on arbitrary file bytes. Besides the sanitizers, it checks what a caller
// relies on: a reason exactly when nothing is found, found data taken from the file itself,
// and the same answer through every entry point, whatever the device's position. The same bytes
// then start a sparse file of a terabyte, where counts, strides and offsets of any size point
// into the file: whatever they say, the reader asks for no more than a few megabytes.

#include "view/book/resourcereader.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Query
{
    quint32 type;
    const char *name;
};

// The book as the start page names it, and the other two kinds of entry the build packs.
constexpr Query Queries[] = {
    { ResourceReader::Html, "d.htm" },
    { ResourceReader::Icon, "1" },
    { ResourceReader::Version, "1" },
};

[[noreturn]] void fail(const char *what, const Query &query, const ResourceReader::Resource &resource)
{
    std::fprintf(stderr, "resource reader: %s (type %u, name \"%s\"; found %d, %lld bytes, reason \"%s\")\n",
                 what, query.type, query.name, int(resource.found), qlonglong(resource.data.size()),
                 qPrintable(resource.reason));
    std::abort();
}

bool same(const ResourceReader::Resource &a, const ResourceReader::Resource &b)
{
    return a.found == b.found && a.data == b.data && a.language == b.language && a.reason == b.reason;
}

// Everything the reader may take from one file, its largest resource included; a real
// executable's tables need a few kilobytes.
constexpr qint64 MaxBytesAsked = 6 << 20;
constexpr qint64 MaxResourceSize = 4 << 20;

// The input, then zeros up to the given size, as a sparse file reads; what is asked of it is
// counted before anything is allocated for it.
class SparseFile : public QIODevice
{
public:
    SparseFile(const QByteArray &head, qint64 size) : m_head(head), m_size(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

    qint64 asked = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        asked += maxSize;
        if (asked > MaxBytesAsked) {
            std::fprintf(stderr, "resource reader: asked for %lld bytes in all\n", qlonglong(asked));
            std::abort();
        }
        const qint64 at = pos();
        const qint64 count = std::min(maxSize, m_size - at);
        if (count <= 0)
            return 0;
        std::memset(data, 0, size_t(count));
        if (at < m_head.size())
            std::memcpy(data, m_head.constData() + at, size_t(std::min<qint64>(count, m_head.size() - at)));
        return count;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_size = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Not copied: a read past the fuzzer's own buffer is caught at once.
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    for (const Query &query : Queries) {
        const QString name = QString::fromLatin1(query.name);
        const ResourceReader::Resource fromBytes = ResourceReader::read(file, query.type, name);
        if (fromBytes.found != fromBytes.reason.isEmpty())
            fail("a reason must be given exactly when nothing is found", query, fromBytes);
        if (!fromBytes.found && (!fromBytes.data.isEmpty() || fromBytes.language != 0))
            fail("nothing found, yet data or a language came back", query, fromBytes);
        if (fromBytes.found && !file.contains(fromBytes.data))
            fail("the data found is not part of the file", query, fromBytes);

        // A device left anywhere is read from its start.
        QBuffer device;
        device.setData(file);
        if (!device.open(QIODevice::ReadOnly))
            std::abort();
        device.seek(qint64(size / 2));
        const ResourceReader::Resource fromDevice = ResourceReader::read(&device, query.type, name);
        if (!same(fromBytes, fromDevice))
            fail("bytes and device disagree", query, fromDevice);

        // Names are compared without regard to ASCII case.
        const ResourceReader::Resource upper = ResourceReader::read(file, query.type, name.toUpper());
        if (upper.found != fromBytes.found || upper.data != fromBytes.data)
            fail("the name's letter case changed the answer", query, upper);

        SparseFile sparse(file, qint64(1) << 40);
        const ResourceReader::Resource fromSparse = ResourceReader::read(&sparse, query.type, name);
        if (fromSparse.found != fromSparse.reason.isEmpty())
            fail("a reason must be given exactly when nothing is found", query, fromSparse);
        if (fromSparse.data.size() > MaxResourceSize)
            fail("a resource larger than any book came back", query, fromSparse);
    }
    return 0;
}
