#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <vector>

class QIODevice;

// The compound file (structured storage, version 3: 512-byte sectors) that
// holds an .xls workbook: one stream, named "Workbook", under the root.
//
// The stream is padded to 4096 bytes when shorter, so it never goes into the
// mini stream and the file needs no mini FAT; spreadsheet programs read the
// padding after the workbook's last EOF record as nothing. Past 109 FAT
// sectors (a file of about 7 MB) the FAT's sector list continues in DIFAT
// sectors.
namespace CompoundFile {
constexpr int SectorSize = 512;
constexpr int MiniStreamCutoff = 4096;
constexpr int HeaderFatSlots = 109;

// Writes the whole file; the stream is the parts back to back. False when the
// device refused a write.
bool writeWorkbook(QIODevice& out, const std::vector<QByteArrayView>& streamParts);
} // namespace CompoundFile
