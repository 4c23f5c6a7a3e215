// The values the conversion stages read from the two windows' controls.
// The desktop program edits them; the command line fills them from the
// settings file and its options.
#pragma once

#include <array>
#include <string>

namespace varnolith {

struct Settings {
  int FormState = 0;                           // main window layout: 0 full, -1 compact
  std::string DXFPath;                         // source directory, ends in a separator
  std::string GCodePath;                       // destination directory, ends in a separator
  int FlgLL = 0;                               // "Synthesize Leadins / Leadouts" (0 or 1)
  std::string LLen;                            // default lead length, in the main window's unit
  std::string PrcM;                            // decimals for millimetre drawings
  std::string PrcI;                            // decimals for inch drawings
  std::string MetIn;                           // "Metric" or "Inch": the main window's unit
  std::string OSX, OSY, OSZ;                   // program offsets
  bool AS1 = false;                            // "AutoStart on TEMP.DXF"
  bool AS2 = false;                            // "AutoStart on BATCH.LST"
  int GAAP = 0;                                // "Graphic After Auto Process"
  int GAMP = 0;                                // "Graphic After Man Process"
  int PFM = 0;                                 // "Pause for Messages"
  int Tips = 0;                                // "Enable Cursor Help"
  std::string RadLim;                          // shown and saved only
  std::string GRDly;                           // graphics editor delay, seconds
  std::array<std::string, 9> TD;               // tool diameters in mm for tools 1..8; slot 0 unused
  std::string InchMetricX;                     // border width below which a drawing is in inches
  std::string InchMetricY;                     // border height likewise
  std::array<std::string, 7> ListColumnWidth;  // file grid columns 3..6; 0..2 unused
  std::string ProgramDirectory;                // the executable's directory, ends in a separator
  // Parts-list field names 0..50 from section PTSDATA, compacted upper case.
  std::array<std::string, 51> PtsFieldNames;
  std::string PTSPath = "C:\\";  // default directory of the parts-list file
  std::string PTSName;           // default parts-list file name
  bool PTSMetric = true;         // parts-list units: Metric, else Inch
};

}  // namespace varnolith
