#!/usr/bin/env python3
"""Draws progress.gif: an animated marker of 16 x 16 pixels, a dot running round a ring in 8 frames."""
import math
import struct
import sys

SIZE = 16
FRAMES = 8
PALETTE = [(255, 255, 255), (200, 210, 225), (40, 90, 170), (0, 0, 0)]  # 0 is transparent


def frame_pixels(step):
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - 7.5, y - 7.5
            r = math.hypot(dx, dy)
            colour = 0
            if 4.5 <= r <= 7.5:
                colour = 1
                angle = (math.atan2(dy, dx) / (2 * math.pi) * FRAMES) % FRAMES
                if int(angle) == step:
                    colour = 2
            pixels.append(colour)
    return pixels


def lzw(pixels):
    """Codes of 3 bits with a clear code before every second pixel, so the table never grows."""
    clear, end = 4, 5
    codes = []
    for i, p in enumerate(pixels):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks) + b"\x00"


def main(path):
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", SIZE, SIZE, 0xF1, 0, 0)  # global table of 4 colours
    for colour in PALETTE:
        data += bytes(colour)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(FRAMES):
        data += b"\x21\xF9\x04\x09" + struct.pack("<H", 10) + b"\x00\x00"  # 100 ms, colour 0 transparent
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data += b"\x02" + lzw(frame_pixels(step))
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
