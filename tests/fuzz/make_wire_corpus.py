#!/usr/bin/env python3
"""Writes the seed corpus of the wire decoder's fuzz target (corpus/wire/).

Each seed is one channel read: wire records back to back, some malformed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "wire")


def arg(tag, value=None):
    if tag in (1, 2):
        return bytes([tag, value])
    if tag == 3:
        return bytes([3]) + struct.pack("<i", value)
    if tag == 4:
        return bytes([4]) + struct.pack("<I", value)
    if tag == 5:
        return bytes([5]) + struct.pack("<d", value)
    if tag == 6:
        data = value.encode("utf-8") if isinstance(value, str) else value
        return bytes([6]) + struct.pack("<H", len(data)) + data
    return bytes([tag])


def record(code, *args, length=None, count=None):
    body = b"".join(args)
    n = len(args) if count is None else count
    size = 8 + len(body) if length is None else length
    return struct.pack("<IBBH", size, 0, code, n) + body


SEEDS = {
    "ping": record(1, arg(5, 12.5), arg(6, "hello"), arg(6, "")),
    "option_logging": record(2, arg(6, "Logging"), arg(6, "/tmp/hud.log"), arg(6, "7.1")),
    "option_bool": record(2, arg(6, "VectorScaling"), arg(1, 1)),
    "stop": record(3),
    "updater": record(4, arg(2, 0), arg(4, 0x1234), arg(4, 0x00C0FFEE), arg(6, "Table 1"),
                      arg(3, -5), arg(5, -0.25)),
    "item_text": record(5, arg(2, 41), arg(4, 7), arg(6, "{B}VPIP{/B} 23% ♠♥")),
    "tags": record(6, arg(2, 53), arg(3, 2), arg(6, "Bluff"), arg(6, "bluff.png"),
                   arg(6, "Cooler"), arg(6, "cooler.png")),
    "string_list": record(7, arg(4, 9), arg(3, 3), arg(6, "a"), arg(6, "b"), arg(6, "c")),
    "erase_list": record(8, arg(4, 9)),
    "batch": record(1, arg(5, 1.0)) + record(8, arg(4, 1)) + record(3),
    "unknown_tag": record(5, arg(2, 44), arg(99), arg(4, 1)),
    "invalid_utf8": record(12, arg(6, b"\xc3\x28 bad")),
    "bool_seven": record(15, arg(3, 1), arg(6, "Ann"), bytes([1, 7]), count=3),
    "trailing_bytes": record(9, arg(2, 1), length=14) + b"\xaa\xbb\xcc\xdd",
    "short_length": record(3, length=7),
    "past_end": record(4, arg(2, 1), length=200),
    "args_past_record": record(4, arg(3, 5), length=10),
    "string_past_record": record(12, b"\x06\x10\x00abc"),
    "header_only": b"\x08\x00\x00\x00\x00",
    "good_then_bad": record(3) + record(1, length=3) + record(3),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
print(f"wrote {len(SEEDS)} seeds to {OUT}")
