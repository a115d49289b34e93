#include "components/ui/rtfobjectrenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextDocument>
#include <algorithm>
#include <string>
#include <vector>

#include "components/rtf/rtfpicture.h"
#include "components/rtf/rtftokenizer.h"
#include "components/ui/rtfqtdocument.h"
#include "platform/littleendian.h"

namespace components::ui {

namespace {

// No picture in a topic is meant to be larger than a screen; a bigger size
// in the RTF is a fault, not a reason to allocate.
constexpr double kMaxSide = 4096;
constexpr double kBoxSide = 32;

// The word that names the object: "pict", "object", "footnote", ...
std::string_view ObjectWord(std::string_view rtf) {
    rtf::Lexer lexer(rtf);
    rtf::Token token;
    while (lexer.Next(token)) {
        if (token.kind == rtf::TokenKind::ControlWord)
            return token.name;
        if (token.kind != rtf::TokenKind::GroupStart && !token.IsSymbol('*'))
            break;
    }
    return {};
}

// A device-independent bitmap with the file header that QImage expects.
QImage DecodeDib(const std::string& dib) {
    const auto headerSize = platform::ReadLE32(dib, 0);
    const auto bitCount = platform::ReadLE16(dib, 14);
    const auto compression = platform::ReadLE32(dib, 16);
    const auto colorsUsed = platform::ReadLE32(dib, 32);
    if (!headerSize || !bitCount || !compression || !colorsUsed || *headerSize < 40 ||
        *headerSize > dib.size())
        return {};
    std::uint64_t palette = *colorsUsed;
    if (palette == 0 && *bitCount <= 8)
        palette = 1u << *bitCount;
    std::uint64_t offset = 14 + std::uint64_t{*headerSize} + 4 * palette;
    if (*compression == 3 && *headerSize == 40)
        offset += 12; // the three colour masks
    if (offset > 14 + dib.size())
        return {};
    QByteArray file;
    file.reserve(static_cast<qsizetype>(14 + dib.size()));
    file.append("BM", 2);
    std::string header;
    platform::AppendLE32(header, static_cast<std::uint32_t>(14 + dib.size()));
    platform::AppendLE32(header, 0);
    platform::AppendLE32(header, static_cast<std::uint32_t>(offset));
    file.append(header.data(), static_cast<qsizetype>(header.size()));
    file.append(dib.data(), static_cast<qsizetype>(dib.size()));
    return QImage::fromData(file, "BMP");
}

QImage DecodeImage(const rtf::Picture& pict) {
    switch (pict.kind) {
    case rtf::PictureKind::Png:
    case rtf::PictureKind::Jpeg: {
        const std::string bytes = pict.Bytes();
        const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return QImage::fromData(data, pict.kind == rtf::PictureKind::Png ? "PNG" : "JPEG");
    }
    case rtf::PictureKind::Dib:
        return DecodeDib(pict.Bytes());
    default:
        return {};
    }
}

// Metafiles give their size in hundredths of a millimetre.
bool IsMetafile(rtf::PictureKind kind) {
    return kind == rtf::PictureKind::Wmf || kind == rtf::PictureKind::Emf ||
           kind == rtf::PictureKind::MacPict;
}

QSizeF PictSize(const rtf::Picture& pict, const QImage& image) {
    const double scaleX = pict.scaleX > 0 ? pict.scaleX / 100.0 : 1.0;
    const double scaleY = pict.scaleY > 0 ? pict.scaleY / 100.0 : 1.0;
    double width = 0, height = 0;
    if (pict.goalWidth > 0 && pict.goalHeight > 0) {
        width = pict.goalWidth / kTwipsPerPixel;
        height = pict.goalHeight / kTwipsPerPixel;
    } else if (IsMetafile(pict.kind)) {
        width = pict.width * 96.0 / 2540;
        height = pict.height * 96.0 / 2540;
    } else if (!image.isNull()) {
        width = image.width();
        height = image.height();
    } else {
        width = pict.width;
        height = pict.height;
    }
    width *= scaleX;
    height *= scaleY;
    if (width <= 0 || height <= 0)
        return {kBoxSide, kBoxSide};
    return {std::min(width, kMaxSide), std::min(height, kMaxSide)};
}

} // namespace

RtfObjectPicture DecodeRtfObject(std::string_view rtf) {
    RtfObjectPicture picture;
    const std::string_view word = ObjectWord(rtf);
    if (word == "footnote") {
        picture.label = QStringLiteral("footnote");
        return picture; // sized by the text's font when drawn
    }
    picture.label = word == "object" ? QStringLiteral("object") : QStringLiteral("picture");
    // The first "\pict" anywhere: a picture, the result of an embedded
    // object or a shape's picture.
    const std::vector<rtf::Picture> picts = rtf::ReadPictures(rtf, rtf::PictWord::Anywhere);
    if (picts.empty()) {
        picture.size = {kBoxSide, kBoxSide};
        return picture;
    }
    picture.image = DecodeImage(picts.front());
    picture.size = PictSize(picts.front(), picture.image);
    return picture;
}

void TRtfObjectRenderer::Install(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    if (layout->handlerForObject(kRtfObjectType))
        return;
    layout->registerHandler(kRtfObjectType, new TRtfObjectRenderer(&document));
}

const RtfObjectPicture& TRtfObjectRenderer::PictureOf(const QTextFormat& format) {
    const QByteArray rtf = format.property(kQtObjectRtf).toByteArray();
    auto it = cache_.find(rtf);
    if (it == cache_.end())
        it = cache_.insert(rtf, DecodeRtfObject(std::string_view(
                                    rtf.constData(), static_cast<std::size_t>(rtf.size()))));
    return *it;
}

QSizeF TRtfObjectRenderer::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const RtfObjectPicture& picture = PictureOf(format);
    if (picture.size.isValid() && !picture.size.isEmpty())
        return picture.size;
    const QFontMetricsF metrics(format.toCharFormat().font());
    return {metrics.horizontalAdvance(picture.label) + 6, metrics.height()};
}

void TRtfObjectRenderer::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                    const QTextFormat& format) {
    const RtfObjectPicture& picture = PictureOf(format);
    if (!picture.image.isNull()) {
        painter->drawImage(rect, picture.image);
        return;
    }
    painter->save();
    painter->setPen(QColor(128, 128, 128));
    painter->setBrush(QColor(232, 232, 232));
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    QFont font = format.toCharFormat().font();
    font.setPointSizeF(std::max(6.0, std::min(font.pointSizeF(), rect.height() * 0.45)));
    painter->setFont(font);
    painter->setPen(QColor(64, 64, 64));
    painter->drawText(rect, Qt::AlignCenter | Qt::TextDontClip, picture.label);
    painter->restore();
}

} // namespace components::ui
