// A shop's files for a window test: a program directory with its settings
// file, a source directory holding the example drawings, and an empty
// destination, all in a fresh temporary directory.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace varnolith {

class ShopFiles {
 public:
  // `moreSettings` are further lines of the settings file's Configuration
  // section. The program directory is made the running program's.
  explicit ShopFiles(const QByteArray& moreSettings = {}) {
    QDir root(root_.path());
    for (const char* dir : {"program", "dxf", "out"}) root.mkdir(QString::fromLatin1(dir));
    for (const char* name : {"cabinet_side.dxf", "door_inches.dxf", "shelf.dxf"}) {
      QFile::copy(QStringLiteral(VARNOLITH_EXAMPLES_DIR "/") + QString::fromLatin1(name),
                  DxfDir() + QString::fromLatin1(name));
    }
    QFile settings(SettingsFile());
    settings.open(QIODevice::WriteOnly);
    settings.write("[ConFiguration]\r\nFormState= 0\r\nDXFPath=" + QFile::encodeName(DxfDir()) +
                   "\r\nDestinationPath=" + QFile::encodeName(OutDir()) +
                   "\r\nLeadS= 1\r\nLeadLength=10.00\r\nPrecisionMetric=3\r\nPrecisionInch=4\r\n"
                   "Metric=Metric\r\nOffsetX=0.00\r\nOffsetY=0.00\r\nOffsetZ=0.00\r\n" +
                   moreSettings);
    settings.close();
    qputenv("VARNOLITH_PROGRAM_DIR", QFile::encodeName(ProgramDir()));
  }

  QString ProgramDir() const { return root_.path() + "/program/"; }
  QString DxfDir() const { return root_.path() + "/dxf/"; }
  QString OutDir() const { return root_.path() + "/out/"; }
  QString SettingsFile() const { return ProgramDir() + "QVT.INI"; }
  QString Path(const QString& name) const { return root_.path() + "/" + name; }

 private:
  QTemporaryDir root_;
};

// The whole of a file, empty when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

}  // namespace varnolith
