"""Reads a DXF file with ezdxf and prints how many entities its model space
holds: the parsing a peer library does, for timing against varnolith-cli.
The recover loader reads the minimal files CAD exports and generators write
(no tables, no subclass markers) that the strict loader refuses."""
import sys

from ezdxf import recover

doc, auditor = recover.readfile(sys.argv[1])
print(len(doc.modelspace()))
