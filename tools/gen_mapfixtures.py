#!/usr/bin/env python3
"""Writes the country-map fixtures of the broadcasting tests into tests/fixtures/broadcast/.

Density pictures carry the brightness in the red channel (alpha 0: nobody lives there); section
sheets are opaque white where a section's shape is. Every map file reads its section sprites from
a sprite pack placed before its <stationmapdata> element:

  tiny.xml         64 x 48: west half red 128 (1,040 people a pixel), east half red 0 (23,244);
                   sections "west" (0, 0) and "east" (32, 0), 32 x 48 each: 37,300,224 people
  overlap.xml      the tiny density; two 40 x 48 sections at x 0 and 24 sharing 16 columns
  outside.xml      the tiny density; the east section's sprite has a hole at its pixel (10, 10)
  transparent.xml  a fully transparent density picture with the tiny sections
  huge_density.png a header of 20,000 x 20,000 pixels with no data, beyond the pixmap limits
  toolmap.xml      400 x 300 all red 200 (182 a pixel): 21,840,000 people in four 200 x 150
                   quadrants "northwest", "northeast", "southwest", "southeast"

The output is the same on every run; it is committed. Run it again only when a fixture changes.
"""
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "tests/fixtures/broadcast"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rows):
    """An 8-bit RGBA PNG of that size from its filtered rows."""
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    (OUT / path).write_bytes(data + chunk(b"IEND", b""))


def png(path, width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    write_png(path, width, height, rows)


def png_header(path, width, height):
    """A PNG whose header claims width x height but whose data is a single empty row: a picture
    beyond the pixmap limits that costs nothing to store."""
    write_png(path, width, height, b"\0")


WHITE = (255, 255, 255, 255)


def sprite(name, x, y, w, h):
    return f'\t\t\t<sprite name="{name}" x="{x}" y="{y}" w="{w}" h="{h}" />\n'


def pack(name, url, sprites):
    return (f'\t<spritepack name="{name}" url="{url}">\n\t\t<children>\n'
            + "".join(sprites) + "\t\t</children>\n\t</spritepack>\n")


TINY_PACKS = (pack("tiny_sections", "tiny_sections.png",
                   [sprite("tiny_west", 0, 0, 32, 48), sprite("tiny_east", 32, 0, 32, 48),
                    sprite("tiny_wide", 0, 0, 40, 48)])
              + pack("hole_section", "hole_section.png", [sprite("tiny_east_hole", 0, 0, 32, 48)]))


def map_file(packs, density, name, states):
    state_lines = "".join(f'\t\t\t<state name="{n}" sprite="{s}" x="{x}" y="{y}" />\n'
                          for n, s, x, y in states)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<resources>\n' + packs
            + "\t<stationmapdata>\n"
            + f'\t\t<densitymap type="pixmap" url="{density}" />\n'
            + f'\t\t<surface type="image" url="{density}" />\n'
            + f'\t\t<config name="{name}" nameShort="{name[:2].upper()}" />\n'
            + '\t\t<citynames part1="neu, alt" part2="burg, dorf, hausen" part3="am see, an der au" />\n'
            + '\t\t<sports>\n\t\t\t<soccer leagues="2" />\n\t\t</sports>\n'
            + "\t\t<states>\n" + state_lines + "\t\t</states>\n"
            + "\t</stationmapdata>\n</resources>\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    png("tiny_density.png", 64, 48, lambda x, y: (128, 0, 0, 255) if x < 32 else (0, 0, 0, 255))
    png("tiny_sections.png", 64, 48, lambda x, y: WHITE)
    png("hole_section.png", 32, 48, lambda x, y: (0, 0, 0, 0) if (x, y) == (10, 10) else WHITE)
    png("transparent_density.png", 64, 48, lambda x, y: (0, 0, 0, 0))
    png("toolmap_density.png", 400, 300, lambda x, y: (200, 0, 0, 255))
    png("toolmap_sections.png", 400, 300, lambda x, y: WHITE)
    png_header("huge_density.png", 20000, 20000)

    halves = [("west", "tiny_west", 0, 0), ("east", "tiny_east", 32, 0)]
    files = {
        "tiny.xml": map_file(TINY_PACKS, "tiny_density.png", "Tiny", halves),
        "overlap.xml": map_file(TINY_PACKS, "tiny_density.png", "Overlap",
                                [("west", "tiny_wide", 0, 0), ("east", "tiny_wide", 24, 0)]),
        "outside.xml": map_file(TINY_PACKS, "tiny_density.png", "Outside",
                                [("west", "tiny_west", 0, 0), ("east", "tiny_east_hole", 32, 0)]),
        "transparent.xml": map_file(TINY_PACKS, "transparent_density.png", "Transparent", halves),
        "toolmap.xml": map_file(
            pack("toolmap_sections", "toolmap_sections.png",
                 [sprite("toolmap_" + n, x, y, 200, 150)
                  for n, x, y in (("nw", 0, 0), ("ne", 200, 0), ("sw", 0, 150), ("se", 200, 150))]),
            "toolmap_density.png", "Toolmap",
            [("northwest", "toolmap_nw", 0, 0), ("northeast", "toolmap_ne", 200, 0),
             ("southwest", "toolmap_sw", 0, 150), ("southeast", "toolmap_se", 200, 150)]),
    }
    for name, text in files.items():
        (OUT / name).write_text(text)


if __name__ == "__main__":
    main()
