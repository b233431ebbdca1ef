// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The bytes of a Paradox table (.db) on disk, each field named once. Header integers and block
// headers are little-endian; values in records are big-endian with the sign bit flipped (see
// PutOrderedInteger and PutOrderedDouble in core/indexkey.h). The table is the header, then
// blocks numbered from 1, block n at headerSize + (n - 1) * blockSize.
namespace ParadoxLayout
{

// Header, fixed part (every version) -----------------------------------------------------------
constexpr int kRecordSizeAt = 0x00;     // 2: bytes of one record
constexpr int kHeaderSizeAt = 0x02;     // 2: bytes of the header; block 1 starts here
constexpr int kFileTypeAt = 0x04;       // 1: keyed, unkeyed or one of the index kinds
constexpr int kMaxTableSizeAt = 0x05;   // 1: block size in KiB
constexpr int kNumRecordsAt = 0x06;     // 4: records in the table
constexpr int kNextBlockAt = 0x0A;      // 2: blocks in use
constexpr int kFileBlocksAt = 0x0C;     // 2: blocks in the file
constexpr int kFirstBlockAt = 0x0E;     // 2: first block of the chain, 0 when none
constexpr int kLastBlockAt = 0x10;      // 2: last block of the chain, 0 when none
constexpr int kChangeCounterAt = 0x12;  // 1: a change counter, as Paradox 7 starts it
constexpr int kNumFieldsAt = 0x21;      // 2: fields in a record
constexpr int kKeyFieldsAt = 0x23;      // 2: leading fields that make the primary key
constexpr int kEncryption1At = 0x25;    // 4: version 3 key; later versions mark 0xFF00FF00
constexpr int kSortOrderAt = 0x29;      // 1: sort order code, named again after the field list
constexpr int kChangeCount1At = 0x2D;   // 1: at least 2 when a primary index exists
constexpr int kChangeCount2At = 0x2E;   // 1: a second change count
constexpr int kVersionAt = 0x39;        // 1: file version (0x0C is Paradox 7)
constexpr int kMaxBlocksAt = 0x3A;      // 2: blocks in the file, again
constexpr int kUnknown3EAt = 0x3E;      // 2: always 0x1F 0x0F in a table
constexpr int kAutoIncAt = 0x49;        // 4: the auto-increment counter (largest number used)
constexpr int kFirstFreeAt = 0x4D;      // 2: head of the free-block list
constexpr int kRealHeaderSizeAt = 0x51; // 2: header bytes actually used
constexpr int kUnknown56At = 0x56;      // 1: 0x20 in a table
constexpr int kFixedHeaderEnd = 0x58;   // end of the fixed part; older field lists start here

// Header, extended part (version 4 and later) ---------------------------------------------------
constexpr int kFileVersion2At = 0x58;    // 2: file version again, as 0x01nn
constexpr int kFileVersion3At = 0x5A;    // 2: the same once more
constexpr int kEncryption2At = 0x5C;     // 4: the key from version 4 on, 0 when not encrypted
constexpr int kUpdateTimeAt = 0x60;      // 4: time of the last change (Unix seconds)
constexpr int kHiFieldIdAt = 0x64;       // 2: fields + 1
constexpr int kHiFieldInfoAt = 0x66;     // 2: offset of the field numbers less 0x58
constexpr int kCodePageAt = 0x6A;        // 2: code page of the texts
constexpr int kUnknown6CAt = 0x6C;       // 2: 1 and 1
constexpr int kBytesUsedAt = 0x6E;       // 2: real header size less 0x61
constexpr int kExtendedHeaderEnd = 0x78; // field list of version 4 and later starts here

// The counts, links and counter that change as records come and go, written in one piece.
constexpr int kCountsFrom = kNumRecordsAt;
constexpr int kCountsTo = kFirstFreeAt + 2;

// Variable part: per field a type byte and a size byte, a table name pointer, per field a name
// pointer (all pointers zero on disk), the table name area, the field names (NUL-ended), the
// field numbers 1..n (2 bytes each), then the sort order name.
constexpr int kFieldInfoSize = 2;             // type and size of one field
constexpr int kPointerSize = 4;               // a run-time pointer slot
constexpr int kFieldNumberSize = 2;           // one entry of the field numbers
constexpr int kTableNameArea7 = 261;          // table name area of Paradox 7
constexpr int kTableNameAreaOld = 79;         // table name area of older versions
constexpr char kSortOrderName[] = "ANSIINTL"; // the sort order named after the field numbers
constexpr int kSortOrderNameSize = 8;
constexpr int kHeaderGranule = 0x800;  // header sizes are made a multiple of this
constexpr int kHiFieldInfoBase = 0x58; // what kHiFieldInfoAt counts from
constexpr int kBytesUsedBase = 0x61;   // what kBytesUsedAt leaves out of the real size

// Header values --------------------------------------------------------------------------------
constexpr quint8 kKeyed = 0;            // file type: table with a primary key
constexpr quint8 kPrimaryIndexFile = 1; // file type: primary index (.px)
constexpr quint8 kUnkeyed = 2;          // file type: table without a key
constexpr quint8 kFirstIndexType = 3;   // file types 3 to 8 are secondary index files
constexpr quint8 kLastIndexType = 8;
constexpr quint8 kOldestVersion = 3;             // Paradox 3.0
constexpr quint8 kExtendedVersion = 5;           // from here on the header has its extended part
constexpr quint8 kVersion7 = 0x0C;               // Paradox 7
constexpr quint16 kFileVersion7 = 0x010C;        // Paradox 7 in the extended part
constexpr quint32 kEncryptionMark = 0xFF00FF00u; // encryption1 of an unencrypted table
constexpr quint8 kChangeCounterNew = 0x0C;       // change counter of a new table
constexpr quint8 kSortOrderIntl = 0x62;          // sort order of "ANSIINTL"
constexpr quint8 kChangeCount1Keyed = 2;
constexpr quint8 kChangeCount2New = 1;
constexpr quint8 kUnknown3E[2] = {0x1F, 0x0F};
constexpr quint8 kUnknown56 = 0x20;
constexpr quint8 kUnknown6C[2] = {1, 1};
constexpr quint16 kCodePage1252 = 1252;
constexpr int kMaxBlockCode = 32; // block sizes are 1 to 32 KiB
constexpr int kBlockUnit = 1024;
constexpr int kMaxFields = 255;
constexpr int kMaxAlphaSize = 255;
constexpr int kMaxNameLength = 25; // characters of a field name we write
constexpr int kMaxBlocks = 0xFFFF; // blocks a table can number

// Block header (6 bytes) -----------------------------------------------------------------------
constexpr int kBlockNextAt = 0; // 2: next block of the chain, 0 for the last
constexpr int kBlockPrevAt = 2; // 2: previous block of the chain, 0 for the first
constexpr int kBlockUsedAt = 4; // 2, signed: (records - 1) * recordSize; -recordSize empty
constexpr int kBlockHeader = 6; // records follow, packed

// Field types and their sizes in a record --------------------------------------------------------
constexpr quint8 kAlpha = 0x01;   // text, NUL-padded, 1 to 255 bytes
constexpr quint8 kDate = 0x02;    // 4: day number, 1 January of year 1 is day 1
constexpr quint8 kShort = 0x03;   // 2: integer
constexpr quint8 kLong = 0x04;    // 4: integer
constexpr quint8 kMoney = 0x05;   // 8: double
constexpr quint8 kNumber = 0x06;  // 8: double
constexpr quint8 kLogical = 0x09; // 1: 0x80 false, 0x81 true
constexpr quint8 kAutoInc = 0x16; // 4: integer numbered by the table
// Types this program does not read.
constexpr quint8 kMemo = 0x0C;
constexpr quint8 kBinary = 0x0D;
constexpr quint8 kFormattedMemo = 0x0E;
constexpr quint8 kOle = 0x0F;
constexpr quint8 kGraphic = 0x10;
constexpr quint8 kTime = 0x14;
constexpr quint8 kTimestamp = 0x15;
constexpr quint8 kBcd = 0x17;
constexpr quint8 kBytes = 0x18;
constexpr int kShortSize = 2;
constexpr int kLongSize = 4;
constexpr int kDoubleSize = 8;
constexpr int kLogicalSize = 1;
constexpr char kLogicalFalse = char(0x80);
constexpr char kLogicalTrue = char(0x81);
constexpr quint8 kLogicalValueBits = 0x7F; // what is left of a logical byte without its flag
constexpr int kShortLimit = 32767;         // the largest short; its negative is the smallest

// Paradox counts days from 1 January of year 1 as day 1; our day 0 is 30 December 1899.
constexpr qint64 kDateOffset = 693594;
constexpr qint64 kLastDay = 3652059; // 31 December 9999

// Our index files beside the table: the primary index (.px), and secondary index n in .xgN
// (entries) and .ygN (its name). A primary index entry is the key of a block's first record,
// then the block's number and its record count, both big-endian.
constexpr int kEntryBlockAt = 0; // 2, after the key: the block's number
constexpr int kEntryCountAt = 2; // 2, after the key: records in the block
constexpr int kEntryTail = 4;    // bytes after the key
constexpr int kMaxSecondaries = 10;
constexpr char kPrimaryIndexSuffix[] = ".px";
constexpr char kEntriesKind[] = "xg"; // .xgN: the entries of secondary index N
constexpr char kNameKind[] = "yg";    // .ygN: the name and fields of secondary index N

} // namespace ParadoxLayout
