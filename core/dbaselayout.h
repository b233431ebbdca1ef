// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The bytes of a dBase III/IV table (.dbf) on disk, each field named once. Binary integers are
// little-endian; values in records are text. The table is a 32-byte header, a 32-byte descriptor
// per field, the terminator, then the records from headerLength on, then the end-of-file byte.
namespace DbaseLayout
{

// Table header (32 bytes) ----------------------------------------------------------------------
constexpr int kVersionAt = 0;       // 1: version byte
constexpr int kUpdateYearAt = 1;    // 1: year of the last change less 1900
constexpr int kUpdateMonthAt = 2;   // 1: its month
constexpr int kUpdateDayAt = 3;     // 1: its day
constexpr int kNumRecordsAt = 4;    // 4: records, deleted ones included
constexpr int kHeaderLengthAt = 8;  // 2: bytes before the first record
constexpr int kRecordLengthAt = 10; // 2: bytes of a record, deletion flag included
constexpr int kLanguageAt = 29;     // 1: language driver, the code page of the texts
constexpr int kHeaderSize = 32;     // the descriptors follow
// The last-change date and the record count that follow it, written in one piece.
constexpr int kCountsFrom = kUpdateYearAt;
constexpr int kCountsTo = kNumRecordsAt + 4;
// Byte 28 (production index) stays 0: with it set a dBase engine would look for a dBase
// production index, which our .mdx is not.

// Field descriptor (32 bytes) ------------------------------------------------------------------
constexpr int kNameAt = 0; // 11: name, NUL-padded
constexpr int kNameArea = 11;
constexpr int kTypeAt = 11;        // 1: type letter
constexpr int kFieldOffsetAt = 12; // 4: offset of the field in the record (readers ignore it)
constexpr int kLengthAt = 16;      // 1: bytes of the field
constexpr int kDecimalsAt = 17;    // 1: decimals of a number; high byte of a long text length
constexpr int kDescriptorSize = 32;
// Byte 31 (production index field) stays 0, as byte 28 of the header.

// Values ---------------------------------------------------------------------------------------
constexpr char kTerminator = 0x0D;     // ends the descriptors
constexpr char kEndOfFile = 0x1A;      // after the last record
constexpr char kLive = ' ';            // deletion flag of a live record
constexpr char kDeleted = '*';         // deletion flag of a deleted record
constexpr int kFlagSize = 1;           // the deletion flag starts every record
constexpr quint8 kVersion = 0x03;      // dBase III+/IV without memo
constexpr quint8 kLanguageAnsi = 0x03; // code page 1252
constexpr int kYearBase = 1900;        // what the header's year counts from
constexpr int kMaxYearByte = 255;

// Field types and widths -----------------------------------------------------------------------
constexpr char kCharacter = 'C';      // text, space-padded
constexpr char kDate = 'D';           // YYYYMMDD
constexpr char kNumeric = 'N';        // number as text, right-aligned
constexpr char kFloat = 'F';          // the same, from dBase IV
constexpr char kLogical = 'L';        // T, F, Y, N; '?' or space unknown
constexpr char kLogicalTrue = 'T';    // what we write for true
constexpr char kLogicalFalse = 'F';   // what we write for false
constexpr char kLogicalUnknown = '?'; // what we write for an empty logical
// Types this program does not read: memo, binary, general and picture.
constexpr char kMemo = 'M';
constexpr char kBinary = 'B';
constexpr char kGeneral = 'G';
constexpr char kPicture = 'P';
constexpr int kDateLength = 8;
constexpr int kLogicalLength = 1;
constexpr int kMaxNameLength = 10;   // characters of a field name
constexpr int kMaxTextLength = 254;  // characters of a text field we write
constexpr int kMaxNumberLength = 32; // the widest number field we read
constexpr int kMaxNumberWidth = 20;  // the widest number field we write
constexpr int kMaxDecimals = 15;
constexpr int kNumberWidth = 19;  // the widest number every dBase reader creates and reads
constexpr int kIntegerWidth = 11; // an Integer value's number field
constexpr int kMaxRecordLength = 0xFFFF;
constexpr int kLongTextUnit = 256; // the decimals byte of a text counts in these

// Our production index (.mdx) beside the table: per record its key, then its record number.
constexpr char kIndexSuffix[] = ".mdx";
constexpr int kEntryTail = 4; // bytes after the key: the record number, big-endian

} // namespace DbaseLayout
