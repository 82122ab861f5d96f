/*
 * Finds a named resource of a given type in a 64-bit little-endian ELF file and returns its bytes
 * and language, or a sentence saying why it could not. Each public read overload ends in the one
 * taking an open, random-access device: a path is opened and checked to be a regular file, and a
 * byte array is wrapped in a buffer. That overload walks the ELF header to the section headers and
 * the section name table to find the .rsrc section. It then reads the table in that section, which
 * opens with an "AVRT" header and holds fixed-size entries whose name and data offsets count from
 * the section's start. Every read goes through RangeReader, so a range past the file's end gives a
 * reason instead of a short read, and the Max limits bound each allocation.
 */
#include "resourcereader.h"

#include "common/localfilename.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Sizes fixed by the 64-bit ELF format: the file header and one section header are each 64 bytes.
// A file may declare larger section headers, but never smaller ones.
constexpr quint64 ElfHeaderSize = 64;
constexpr quint64 SectionHeaderSize = 64;
// Section type whose contents take no bytes in the file, so its offset and size name nothing to
// read.
constexpr quint32 SectionTypeNoBits = 8;
// Value of the name-table index meaning the real index is kept in the link field of section header
// 0.
constexpr quint16 SectionIndexExtended = 0xffff;
constexpr char TableSection[] = ".rsrc";

// Table header: the 4-byte signature, then the format, the entry count and the table's size in
// bytes, as 32-bit little-endian values at offsets 4, 8 and 12.
constexpr quint64 TableHeaderSize = 16;
// Each entry is six 32-bit values: type, language, name offset, name size, data offset and data
// size, the offsets counting from the section's start.
constexpr quint64 TableEntrySize = 24;
constexpr char TableMagic[] = "AVRT";
constexpr quint32 TableFormat = 1;

// Far above anything a real executable carries (some forty sections of 64 bytes, names in a
// few hundred bytes, a table of a dozen entries, a book of 18 KB); they keep a damaged or
// hostile file from making us read or allocate more than a few megabytes, whatever its size.
constexpr quint64 MaxSections = 4096;
constexpr quint64 MaxSectionHeaderSize = 256;
// 64 << 10 is 64 KiB for the section name table, and 64 << 20 below is 64 MiB for the whole table
// section; both are checked against declared sizes before anything is read.
constexpr quint64 MaxSectionNamesSize = 64 << 10;
constexpr quint64 MaxTableSize = 64 << 20;
constexpr quint64 MaxTableEntries = 4096;
// 4 MiB for one resource's data, checked only once its entry has matched.
constexpr quint64 MaxResourceSize = 4 << 20;

using Resource = ResourceReader::Resource;

// A Resource that carries only a reason, its other members left at Resource's own defaults; every
// failure path returns one of these.
Resource notFound(const QString &reason)
{
    Resource resource;
    resource.reason = reason;
    return resource;
}

// Little-endian reads at a byte offset with no bounds check: callers read only from arrays whose
// length they have already checked covers the offset plus the value's width.
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint64 u64(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

// offset..offset+size lies within 0..limit, without overflowing on the way.
bool fits(quint64 offset, quint64 size, quint64 limit)
{
    // The subtraction is taken only once offset <= limit holds, so it cannot wrap, while offset +
    // size could. For offset 10, size 5 and limit 12: 5 > 12 - 10, so false. For offset 2^64 - 1
    // and size 2, the sum would wrap to 1 and pass.
    return offset <= limit && size <= limit - offset;
}

bool sameNameIgnoringAsciiCase(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Only A to Z are folded, so bytes outside ASCII must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Takes the device's size once, at construction, and checks every range against that size, not the
// device's current one.
class RangeReader
{
public:
    explicit RangeReader(QIODevice *device)
        : m_device(device), m_size(quint64(device->size()))
    {
    }

    quint64 size() const { return m_size; }

    // Exactly size bytes at offset, or nothing when the range is not all within the file.
    std::optional<QByteArray> read(quint64 offset, quint64 size)
    {
        // The second test keeps the offset within what seek can reach, since seek takes a signed
        // 64-bit position.
        if (!fits(offset, size, m_size) || offset > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        if (!m_device->seek(qint64(offset)))
            return std::nullopt;
        QByteArray bytes = m_device->read(qint64(size));
        // A read that comes back short, as when the file shrank after its size was taken, counts
        // as a failure.
        if (quint64(bytes.size()) != size)
            return std::nullopt;
        return bytes;
    }

private:
    QIODevice *m_device = nullptr;
    quint64 m_size = 0;
};

struct Section
{
    quint32 name = 0;
    quint32 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint32 link = 0;
};

// Offsets 0, 4, 24, 32 and 40 are the name, type, offset, size and link fields of a 64-bit section
// header. Once callers have checked count and stride, index times stride stays below 4096 × 256.
Section sectionAt(const QByteArray &headers, quint64 index, quint64 stride)
{
    const qsizetype at = qsizetype(index * stride);
    Section section;
    section.name = u32(headers, at);
    section.type = u32(headers, at + 4);
    section.offset = u64(headers, at + 24);
    section.size = u64(headers, at + 32);
    section.link = u32(headers, at + 40);
    return section;
}

// Finds the table's section and returns its file range, or a reason.
std::optional<Section> findTableSection(RangeReader &file, QString &reason)
{
    // With fewer than 64 bytes, the first four tell a file of another kind from a truncated ELF
    // file; under four bytes, only the size is reported.
    const std::optional<QByteArray> header = file.read(0, ElfHeaderSize);
    if (!header) {
        if (file.size() >= 4) {
            const std::optional<QByteArray> magic = file.read(0, 4);
            if (magic && *magic != "\x7f" "ELF")
                reason = QStringLiteral("the file is not an ELF file");
            else
                reason = QStringLiteral("the file is truncated: its ELF header is incomplete");
        } else {
            reason = QStringLiteral("the file is not an ELF file (it holds only %1 bytes)").arg(file.size());
        }
        return std::nullopt;
    }
    if (!header->startsWith("\x7f" "ELF")) {
        reason = QStringLiteral("the file is not an ELF file");
        return std::nullopt;
    }
    // Bytes 4 and 5 of the identification: class 2 means 64-bit and encoding 1 means
    // little-endian.
    const char elfClass = header->at(4);
    const char dataEncoding = header->at(5);
    if (elfClass == 1) {
        reason = QStringLiteral("the file is a 32-bit ELF file; only 64-bit files are read");
        return std::nullopt;
    }
    if (elfClass != 2) {
        reason = QStringLiteral("the ELF file has an unknown class (%1)").arg(int(elfClass));
        return std::nullopt;
    }
    if (dataEncoding == 2) {
        reason = QStringLiteral("the file is a big-endian ELF file; only little-endian files are read");
        return std::nullopt;
    }
    if (dataEncoding != 1) {
        reason = QStringLiteral("the ELF file has an unknown byte order (%1)").arg(int(dataEncoding));
        return std::nullopt;
    }

    // The section header table's offset, each header's size, the header count and the index of the
    // section holding section names, at their standard 64-bit ELF offsets.
    const quint64 tableOffset = u64(*header, 40);
    const quint64 stride = u16(*header, 58);
    quint64 count = u16(*header, 60);
    quint64 namesIndex = u16(*header, 62);
    if (tableOffset == 0) {
        reason = QStringLiteral("the file has no section header table");
        return std::nullopt;
    }
    if (stride < SectionHeaderSize) {
        reason = QStringLiteral("the file's section headers are too small (%1 bytes)").arg(stride);
        return std::nullopt;
    }
    if (stride > MaxSectionHeaderSize) {
        reason = QStringLiteral("the file's section headers are implausibly large (%1 bytes)").arg(stride);
        return std::nullopt;
    }
    // Counts too large for the ELF header are kept in the first section header.
    if (count == 0 || namesIndex == SectionIndexExtended) {
        // Only 64 bytes are read here, which is enough for the size and link fields whatever the
        // stride.
        const std::optional<QByteArray> first = file.read(tableOffset, SectionHeaderSize);
        if (!first) {
            reason = QStringLiteral("the section header table lies outside the file");
            return std::nullopt;
        }
        const Section zero = sectionAt(*first, 0, stride);
        if (count == 0)
            count = zero.size;
        if (namesIndex == SectionIndexExtended)
            namesIndex = zero.link;
    }
    if (count == 0) {
        reason = QStringLiteral("the file has no sections");
        return std::nullopt;
    }
    if (count > MaxSections) {
        reason = QStringLiteral("the file claims an implausible number of sections (%1)").arg(count);
        return std::nullopt;
    }
    const std::optional<QByteArray> headers = file.read(tableOffset, count * stride);
    if (!headers) {
        reason = QStringLiteral("the section header table lies outside the file");
        return std::nullopt;
    }
    // Index 0 is the reserved null section, never a name table.
    if (namesIndex == 0 || namesIndex >= count) {
        reason = QStringLiteral("the file has no section name table");
        return std::nullopt;
    }
    const Section namesSection = sectionAt(*headers, namesIndex, stride);
    // Capped before the read, so a header claiming a huge name table allocates nothing.
    if (namesSection.size > MaxSectionNamesSize) {
        reason = QStringLiteral("the section name table is implausibly large (%1 bytes)").arg(namesSection.size);
        return std::nullopt;
    }
    const std::optional<QByteArray> names = file.read(namesSection.offset, namesSection.size);
    if (!names) {
        reason = QStringLiteral("the section name table lies outside the file");
        return std::nullopt;
    }

    // Comparing sizeof bytes takes the NUL along, so the name must end right there: ".rsrc"
    // matches and ".rsrc2" does not.
    const QByteArray wanted(TableSection, sizeof TableSection); // with its terminating NUL
    // Starts at 1, skipping the null section.
    for (quint64 index = 1; index < count; ++index) {
        const Section section = sectionAt(*headers, index, stride);
        if (!fits(section.name, quint64(wanted.size()), quint64(names->size()))
            || names->mid(section.name, wanted.size()) != wanted) {
            continue;
        }
        // A matching section that holds no bytes is reported at once, not skipped in favour of a
        // later section with the same name.
        if (section.type == SectionTypeNoBits) {
            reason = QStringLiteral("the %1 section holds no data in the file").arg(QLatin1StringView(TableSection));
            return std::nullopt;
        }
        if (!fits(section.offset, section.size, file.size())) {
            reason = QStringLiteral("the %1 section lies outside the file").arg(QLatin1StringView(TableSection));
            return std::nullopt;
        }
        return section;
    }
    reason = QStringLiteral("the file has no %1 section").arg(QLatin1StringView(TableSection));
    return std::nullopt;
}

Resource readFromTable(RangeReader &file, const Section &section, quint32 type, const QByteArray &name)
{
    const auto damaged = [](const QString &what) {
        return notFound(QStringLiteral("the resource table is damaged: %1").arg(what));
    };
    if (section.size > MaxTableSize)
        return damaged(QStringLiteral("its section is implausibly large (%1 bytes)").arg(section.size));
    // Reads at most 16 bytes; a section shorter than the header gives a short array, which the
    // next test rejects.
    const std::optional<QByteArray> header = file.read(section.offset, qMin(section.size, TableHeaderSize));
    if (!header || quint64(header->size()) < TableHeaderSize)
        return damaged(QStringLiteral("its header is incomplete"));
    if (!header->startsWith(TableMagic))
        return damaged(QStringLiteral("it does not start with its signature"));
    if (u32(*header, 4) != TableFormat)
        return damaged(QStringLiteral("unknown format %1").arg(u32(*header, 4)));
    const quint64 count = u32(*header, 8);
    const quint64 tableSize = u32(*header, 12);
    // tableSize is the span that the entries' offsets may point into; it may be less than the
    // section, never more.
    if (tableSize < TableHeaderSize || tableSize > section.size)
        return damaged(QStringLiteral("its size (%1 bytes) does not fit its section (%2 bytes)")
                               .arg(tableSize).arg(section.size));
    // The entries must fit after the header: a 64-byte table holds at most (64 - 16) / 24 = 2.
    // This also keeps count * 24 within tableSize for the read below.
    if (count > (tableSize - TableHeaderSize) / TableEntrySize)
        return damaged(QStringLiteral("it claims %1 entries in %2 bytes").arg(count).arg(tableSize));
    if (count > MaxTableEntries)
        return damaged(QStringLiteral("it claims an implausible number of entries (%1)").arg(count));

    const std::optional<QByteArray> entries =
            file.read(section.offset + TableHeaderSize, count * TableEntrySize);
    if (!entries)
        return damaged(QStringLiteral("its entries cannot be read"));
    // Every entry is checked before any is matched, so one damaged entry fails the lookup even
    // when an earlier entry would have matched.
    for (quint64 i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(i * TableEntrySize);
        if (!fits(u32(*entries, at + 8), u32(*entries, at + 12), tableSize)
            || !fits(u32(*entries, at + 16), u32(*entries, at + 20), tableSize)) {
            return damaged(QStringLiteral("entry %1 points outside the table").arg(i));
        }
    }

    for (quint64 i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(i * TableEntrySize);
        // Type and name length are compared first, so only names of the right length are read from
        // the file.
        if (u32(*entries, at) != type || u32(*entries, at + 12) != quint32(name.size()))
            continue;
        const std::optional<QByteArray> entryName =
                file.read(section.offset + u32(*entries, at + 8), u32(*entries, at + 12));
        if (!entryName)
            return damaged(QStringLiteral("the name of entry %1 cannot be read").arg(i));
        if (!sameNameIgnoringAsciiCase(*entryName, name))
            continue;
        if (u32(*entries, at + 20) > MaxResourceSize)
            return damaged(QStringLiteral("the data of entry %1 is implausibly large (%2 bytes)")
                                   .arg(i).arg(u32(*entries, at + 20)));
        const std::optional<QByteArray> data =
                file.read(section.offset + u32(*entries, at + 16), u32(*entries, at + 20));
        if (!data)
            return damaged(QStringLiteral("the data of entry %1 cannot be read").arg(i));
        Resource resource;
        resource.found = true;
        resource.data = *data;
        // The language is the entry's second value.
        resource.language = u32(*entries, at + 4);
        return resource;
    }
    return notFound(QStringLiteral("the file has no resource of type %1 named \"%2\"")
                            .arg(type).arg(QString::fromUtf8(name)));
}

} // namespace

ResourceReader::Resource ResourceReader::read(const QString &filePath, quint32 type, const QString &name)
{
    // Opened by the bytes of its name, which need not be valid UTF-8 (LocalFileName). The name
    // may have been swapped for a pipe or a device since anyone looked at it: opened without
    // waiting for a writer, and what was opened is what gets checked.
    const int fd = ::open(LocalFileName::encode(filePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return notFound(QStringLiteral("the file %1 cannot be opened: %2")
                                .arg(filePath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return notFound(QStringLiteral("%1 is not a regular file").arg(filePath));
    }
    QFile file;
    // Once open succeeds, AutoCloseHandle gives the descriptor to the QFile, which closes it when
    // file goes out of scope at the end of this call.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notFound(QStringLiteral("the file %1 cannot be opened: %2").arg(filePath, file.errorString()));
    }
    return read(&file, type, name);
}

ResourceReader::Resource ResourceReader::read(const QByteArray &fileBytes, quint32 type, const QString &name)
{
    // Opened read-only, the buffer is random-access, so the device overload accepts it.
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    return read(&buffer, type, name);
}

ResourceReader::Resource ResourceReader::read(QIODevice *device, quint32 type, const QString &name)
{
    if (!device || !device->isOpen() || !device->isReadable())
        return notFound(QStringLiteral("the file is not open for reading"));
    // Sequential devices are refused because the reader seeks back and forth between headers,
    // names and data.
    if (device->isSequential())
        return notFound(QStringLiteral("the file cannot be read at random"));
    if (name.isEmpty())
        return notFound(QStringLiteral("no resource name was given"));

    RangeReader file(device);
    QString reason;
    const std::optional<Section> section = findTableSection(file, reason);
    if (!section)
        return notFound(reason);
    // The name is compared as its UTF-8 bytes against the table's raw names.
    return readFromTable(file, *section, type, name.toUtf8());
}
