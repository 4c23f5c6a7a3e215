// Texts between the core's 8-bit strings and the window's QStrings. File
// names are the system's 8-bit names; report texts are mostly UTF-8 paths,
// but a layer name may carry Windows-1252 code characters.
#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <string>
#include <string_view>

namespace varnolith {

// UTF-8 where the text is valid UTF-8, else each byte as a Latin-1 character.
inline QString DisplayText(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString shown = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (utf8.hasError())
    shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  return shown;
}

// A file name as the file system spells it.
inline std::string FileSystemName(const QString& name) {
  return QFile::encodeName(name).toStdString();
}

}  // namespace varnolith
