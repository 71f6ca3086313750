#!/usr/bin/env python3
"""Builds reference_two_series.kyr1 without the program's code: the scrambler written out
directly and the checksum from zlib.crc32 (CRC-32, the same rule as the program's table)."""
import struct
import zlib

KEY = b"#QUIET&VAULT+ROPE@X"
MASK = 0x3552594B


def scramble(data):
    return bytes(c ^ KEY[n % 19] ^ (n % 256) for n, c in enumerate(data))


def container(sections):
    data = scramble(b"".join(sections))
    data += b"".join(struct.pack("<I", len(s)) for s in sections) + struct.pack("<I", len(sections))
    return data + struct.pack("<I", zlib.crc32(data) ^ MASK) + b"QJ"


DOCUMENT = """<?xml version="1.0" encoding="utf-16"?>
<File>
  <FileInfo version="1">
    <CreateDateTime>01-10-2021 12:00:00</CreateDateTime>
    <SoftwareVersion>2021.10.1</SoftwareVersion>
  </FileInfo>
  <MeasurementParameters>
    <MeasurementInfo>
      <MachineDescription>Mill</MachineDescription><Axis>Z</Axis><Operator>--</Operator>
      <Company>--</Company><Comments>--</Comments><AcquisitionDateTime>02.09.1998 08:00:00</AcquisitionDateTime>
      <ConnectionInfo>USB</ConnectionInfo><Roll>--</Roll><Pitch>--</Pitch>
    </MeasurementInfo>
    <MeasurementConfig>
      <MeasurementType>1</MeasurementType><IsManualMeasurement>false</IsManualMeasurement>
      <AxisLabelZ>Z</AxisLabelZ><StartPosition>0</StartPosition><EndPosition>100.5</EndPosition>
      <Distance>100.5</Distance><LinearFeedRate>2000</LinearFeedRate><NumberOfStages>3</NumberOfStages>
      <StageStep>50.25</StageStep><SpindleAxis>S</SpindleAxis><SpindleRotationSpeed>20</SpindleRotationSpeed>
      <IsRadialAxis>true</IsRadialAxis>
    </MeasurementConfig>
  </MeasurementParameters>
</File>
"""


def series(roll, points):
    return struct.pack("<di", roll, len(points)) + b"".join(struct.pack("<ddd", *p) for p in points)


if __name__ == "__main__":
    section1 = struct.pack("<i", 2)
    section1 += series(2147483647.0, [(0.001, -0.002, 0.0), (0.0015, 0.0005, 10.0), (1e-7, 3.5, 20.0)])
    section1 += series(0.5, [(1, 2, 3)])
    document = b"\xff\xfe" + DOCUMENT.encode("utf-16-le")
    with open("reference_two_series.kyr1", "wb") as out:
        out.write(container([document, section1]))
