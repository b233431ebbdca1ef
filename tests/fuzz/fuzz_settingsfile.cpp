// SPDX-License-Identifier: MIT
// libFuzzer target: the settings file, of any bytes, read, written over and read again. The first
// line decides the mode; whatever the file held, the mode written is the mode read back.
#include "fuzztables.h"
#include "ui/settingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::placeFiles({kSettingsFileName}, {bytes});
    const QString path = QDir(fuzz::folder()).filePath(kSettingsFileName);
    const std::optional<bool> simple = ReadSimpleInterestSetting(path);
    qsizetype end = 0;
    while (end < bytes.size() && end < 4096 && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    if (!simple || *simple != (bytes.left(end) == "1"))
        __builtin_trap(); // the first line read otherwise than it says
    const bool wanted = size % 2 == 0;
    WriteSimpleInterestSetting(path, wanted);
    if (ReadSimpleInterestSetting(path) != std::optional<bool>(wanted))
        __builtin_trap(); // the mode written does not read back
    return 0;
}
