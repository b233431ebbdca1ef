// SPDX-License-Identifier: MIT
// Draws the program's pictures when it is built:
//   makepictures FOLDER           writes the background picture fundo.bmp into FOLDER
//   makepictures --stored FILE    writes the C++ source that stores the logo, the glyphs and the
//                                 program's icon at the sizes its windows show
//   makepictures --icons FOLDER   writes the icon theme's files under FOLDER/hicolor: the
//                                 scalable picture and the pixel sizes 16 to 256
#include "tools/appicon.h"
#include "tools/artwork.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace
{

// The pictures stored in the program, by the name of their function in ui/pictures.h.
// The icon keeps its transparency, premultiplied as the screen draws it.
struct StoredPicture {
    const char *name;
    QImage (*draw)();
    QImage::Format format;
    const char *formatName;
};
constexpr QImage::Format kOpaque = QImage::Format_RGB32;
constexpr QImage::Format kTransparent = QImage::Format_ARGB32_Premultiplied;
const StoredPicture kStoredPictures[] = {
    {"Logo", Artwork::Logo, kOpaque, "Format_RGB32"},
    {"ExitGlyph", Artwork::ExitGlyph, kOpaque, "Format_RGB32"},
    {"PrinterGlyph", Artwork::PrinterGlyph, kOpaque, "Format_RGB32"},
    {"RestartGlyph", Artwork::RestartGlyph, kOpaque, "Format_RGB32"},
    {"CheckGlyph", Artwork::CheckGlyph, kOpaque, "Format_RGB32"},
    {"CalendarGlyph", Artwork::CalendarGlyph, kOpaque, "Format_RGB32"},
    {"Icon16", [] { return AppIcon::Draw(16); }, kTransparent, "Format_ARGB32_Premultiplied"},
    {"Icon24", [] { return AppIcon::Draw(24); }, kTransparent, "Format_ARGB32_Premultiplied"},
    {"Icon32", [] { return AppIcon::Draw(32); }, kTransparent, "Format_ARGB32_Premultiplied"},
    {"Icon48", [] { return AppIcon::Draw(48); }, kTransparent, "Format_ARGB32_Premultiplied"},
    {"Icon64", [] { return AppIcon::Draw(64); }, kTransparent, "Format_ARGB32_Premultiplied"},
};

// One array of 0xAARRGGBB pixels, row by row, and one function a picture.
QByteArray storedPicturesSource()
{
    QByteArray arrays, functions;
    for (const StoredPicture &picture : kStoredPictures) {
        const QImage image = picture.draw().convertToFormat(picture.format);
        const QByteArray name(picture.name);
        arrays += "const quint32 k" + name + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((y * image.width() + x) % 8 == 0)
                    arrays += "\n   ";
                arrays += " 0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + ',';
            }
        }
        arrays += "\n};\n\n";
        functions += "QImage " + name + "()\n{\n    return stored(k" + name + ", " +
                     QByteArray::number(image.width()) + ", " + QByteArray::number(image.height()) +
                     ", QImage::" + picture.formatName + ");\n}\n\n";
    }
    return "// Written by makepictures when the program is built.\n"
           "#include \"ui/pictures.h\"\n\n"
           "namespace\n{\n\n"
           "QImage stored(const quint32 *pixels, int width, int height, QImage::Format format)\n"
           "{\n"
           "    return QImage(reinterpret_cast<const uchar *>(pixels), width, height, width * 4,\n"
           "                  format);\n}\n\n" +
           arrays + "} // namespace\n\nnamespace Pictures\n{\n\n" + functions +
           "} // namespace Pictures\n";
}

// The icon theme's files: hicolor/scalable/apps/cheques.svg and hicolor/NxN/apps/cheques.png.
bool writeIcons(const QString &folder)
{
    const QDir root(folder);
    const QString scalable = QStringLiteral("hicolor/scalable/apps");
    QFile svg(root.filePath(scalable + QStringLiteral("/cheques.svg")));
    if (!root.mkpath(scalable) || !svg.open(QIODevice::WriteOnly) ||
        svg.write(AppIcon::Svg()) < 0) {
        std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(svg.fileName()));
        return false;
    }
    for (int i = 0; i < AppIcon::kSizeCount; ++i) {
        const int size = AppIcon::kSizes[i];
        const QString sub = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        const QString path = root.filePath(sub + QStringLiteral("/cheques.png"));
        if (!root.mkpath(sub) || !AppIcon::Draw(size).save(path, "PNG")) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--stored")) {
        QFile file(args[2]);
        if (!file.open(QIODevice::WriteOnly) || file.write(storedPicturesSource()) < 0) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--icons"))
        return writeIcons(args[2]) ? 0 : 1;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: makepictures FOLDER | makepictures --stored FILE | "
                             "makepictures --icons FOLDER\n");
        return 2;
    }
    const QString path = QDir(args[1]).filePath(QStringLiteral("fundo.bmp"));
    if (!Artwork::Background().save(path, "BMP")) {
        std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
