#include "exchange/compound_file.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace CompoundFile {
namespace {
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int SlotsPerSector = SectorSize / 4;
constexpr int DirectoryEntrySize = 128;

void put16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}
void put32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

// One directory entry: a name of at most 31 UTF-16 units, its type, and where
// its data starts.
void putEntry(char* at, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    std::memset(at, 0, DirectoryEntrySize);
    for (int i = 0; i < name.size(); ++i)
        put16(at + 2 * i, name.at(i).unicode());
    put16(at + 64, quint16((name.size() + 1) * 2));
    at[66] = char(type);
    at[67] = 1; // black: a tree of one node is a valid red-black tree
    put32(at + 68, NoStream);
    put32(at + 72, NoStream);
    put32(at + 76, child);
    put32(at + 116, start);
    put32(at + 120, size);
}

// FAT and DIFAT sectors the file needs for this many sectors of data: the
// FAT covers itself and the DIFAT too, so the counts are grown together
// until they stand.
void countTables(quint32 dataSectors, quint32* fatSectors, quint32* difatSectors)
{
    quint32 fat = 0;
    quint32 difat = 0;
    for (;;) {
        const quint32 total = dataSectors + fat + difat;
        const quint32 needFat = (total + SlotsPerSector - 1) / SlotsPerSector;
        const quint32 needDifat = needFat > quint32(HeaderFatSlots)
                                      ? (needFat - HeaderFatSlots + SlotsPerSector - 2) / (SlotsPerSector - 1)
                                      : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    *fatSectors = fat;
    *difatSectors = difat;
}
} // namespace

bool writeWorkbook(QIODevice& out, const std::vector<QByteArrayView>& streamParts)
{
    qint64 streamSize = 0;
    for (QByteArrayView part : streamParts)
        streamSize += part.size();
    const qint64 paddedSize = std::max<qint64>(streamSize, MiniStreamCutoff);
    const quint32 streamSectors = quint32((paddedSize + SectorSize - 1) / SectorSize);
    // Layout: the stream, one directory sector, the FAT, the DIFAT.
    const quint32 directorySector = streamSectors;
    const quint32 dataSectors = streamSectors + 1;
    quint32 fatCount = 0;
    quint32 difatCount = 0;
    countTables(dataSectors, &fatCount, &difatCount);
    const quint32 firstFat = dataSectors;
    const quint32 firstDifat = firstFat + fatCount;

    QByteArray header(SectorSize, '\0');
    char* h = header.data();
    static const unsigned char Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, Signature, 8);
    put16(h + 24, 0x003E); // minor version
    put16(h + 26, 0x0003); // major version 3: 512-byte sectors
    put16(h + 28, 0xFFFE); // little-endian
    put16(h + 30, 9);      // sector shift
    put16(h + 32, 6);      // mini sector shift
    put32(h + 44, fatCount);
    put32(h + 48, directorySector);
    put32(h + 56, MiniStreamCutoff);
    put32(h + 60, EndOfChain); // no mini FAT
    put32(h + 64, 0);
    put32(h + 68, difatCount ? firstDifat : EndOfChain);
    put32(h + 72, difatCount);
    for (int i = 0; i < HeaderFatSlots; ++i)
        put32(h + 76 + 4 * i, quint32(i) < fatCount ? firstFat + quint32(i) : FreeSector);
    if (out.write(header) != header.size())
        return false;

    for (QByteArrayView part : streamParts)
        if (out.write(part.data(), part.size()) != part.size())
            return false;
    const QByteArray padding(qsizetype(qint64(streamSectors) * SectorSize - streamSize), '\0');
    if (out.write(padding) != padding.size())
        return false;

    QByteArray directory(SectorSize, '\0');
    putEntry(directory.data(), QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    putEntry(directory.data() + DirectoryEntrySize, QStringLiteral("Workbook"), 2, NoStream, 0,
             quint32(paddedSize));
    for (int e = 2; e < SectorSize / DirectoryEntrySize; ++e) {
        char* entry = directory.data() + e * DirectoryEntrySize;
        put32(entry + 68, NoStream);
        put32(entry + 72, NoStream);
        put32(entry + 76, NoStream);
    }
    if (out.write(directory) != directory.size())
        return false;

    // The FAT, written a sector at a time so a large file costs no second copy.
    QByteArray sector(SectorSize, '\0');
    quint32 slot = 0;
    auto entryOf = [&](quint32 s) -> quint32 {
        if (s < streamSectors)
            return s + 1 == streamSectors ? EndOfChain : s + 1;
        if (s == directorySector)
            return EndOfChain;
        if (s < firstDifat)
            return FatSector;
        if (s < firstDifat + difatCount)
            return DifatSector;
        return FreeSector;
    };
    for (quint32 f = 0; f < fatCount; ++f) {
        for (int i = 0; i < SlotsPerSector; ++i, ++slot)
            put32(sector.data() + 4 * i, entryOf(slot));
        if (out.write(sector) != sector.size())
            return false;
    }

    // Each DIFAT sector lists the FAT sectors past the header's 109, 127 at a
    // time, and ends with the number of the next DIFAT sector.
    quint32 listed = HeaderFatSlots;
    for (quint32 d = 0; d < difatCount; ++d) {
        for (int i = 0; i < SlotsPerSector - 1; ++i, ++listed)
            put32(sector.data() + 4 * i, listed < fatCount ? firstFat + listed : FreeSector);
        put32(sector.data() + SectorSize - 4, d + 1 < difatCount ? firstDifat + d + 1 : EndOfChain);
        if (out.write(sector) != sector.size())
            return false;
    }
    return true;
}
} // namespace CompoundFile
