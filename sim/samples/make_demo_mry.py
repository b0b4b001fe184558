#!/usr/bin/env python3
"""Writes DEMO.MRY, the demo's memory file: 110 records of 17 bytes.

A record is channel (2), kind ("f" for 00-89, "r"/"t" for the receive and
transmit halves of 90-99), lock mark ("." locked out of scans, else a blank),
frequency MM.KKK.HH with a blank for a leading zero, a spare blank and the
mode name (3). Run it from anywhere; it writes next to itself.
"""
import os

# channel: (hertz, mode, locked out)
SINGLE = {
    0: (5_000_000, "AM ", False),    # WWV
    1: (10_000_000, "AM ", False),   # WWV
    2: (15_000_000, "AM ", False),   # WWV
    3: (20_000_000, "AM ", True),    # WWV
    4: (2_500_000, "AM ", True),     # WWV
    5: (3_330_000, "AM ", False),    # CHU
    6: (7_850_000, "AM ", False),    # CHU
    7: (14_670_000, "AM ", False),   # CHU
    10: (14_230_000, "USB", False),  # SSTV calling
    11: (14_074_000, "USB", False),  # FT8
    12: (7_074_000, "USB", False),   # FT8
    13: (3_573_000, "USB", False),   # FT8
    14: (10_136_000, "USB", False),  # FT8
    15: (18_100_000, "USB", False),  # FT8
    16: (21_074_000, "USB", False),  # FT8
    17: (24_915_000, "USB", False),  # FT8
    18: (28_074_000, "USB", False),  # FT8
    20: (3_985_000, "LSB", False),   # 75 m phone
    21: (7_200_000, "LSB", False),   # 40 m phone
    22: (14_300_000, "USB", False),  # maritime mobile net
    23: (21_300_000, "USB", False),  # 15 m phone
    24: (28_400_000, "USB", False),  # 10 m SSB calling
    25: (29_600_000, "FM ", False),  # 10 m FM calling
    30: (3_560_000, "CW ", False),   # QRP CW calling
    31: (7_030_000, "CW ", False),   # QRP CW calling
    32: (10_106_000, "CW ", False),  # QRP CW calling
    33: (14_060_000, "CW ", False),  # QRP CW calling
    34: (14_100_000, "CW ", True),   # beacon network
    40: (14_080_000, "FSK", False),  # RTTY
    41: (7_040_000, "FSK", False),   # RTTY
}

# split channel: ((receive hertz, mode), (transmit hertz, mode))
SPLIT = {
    90: ((14_195_000, "USB"), (14_225_000, "USB")),  # DX up 30
    91: ((7_145_000, "LSB"), (7_195_000, "LSB")),    # 40 m DX split
    92: ((3_795_000, "LSB"), (3_805_000, "LSB")),    # 80 m DX window
    93: ((14_025_000, "CW "), (14_027_000, "CW ")),  # CW up 2
    94: ((21_295_000, "USB"), (21_320_000, "USB")),  # DX up 25
    95: ((28_495_000, "USB"), (28_525_000, "USB")),  # DX up 30
}


def frequency(hertz):
    if hertz == 0:
        return " 0.000.00"
    mhz, rest = divmod(hertz, 1_000_000)
    khz, hz = divmod(rest, 1_000)
    return f"{mhz:2d}.{khz:03d}.{hz // 10:02d}"


def record(channel, kind, hertz, mode, locked):
    text = f"{channel:02d}{kind}{'.' if locked else ' '}{frequency(hertz)} {mode}"
    assert len(text) == 17, text
    return text


def main():
    records = []
    for channel in range(90):
        hertz, mode, locked = SINGLE.get(channel, (0, "   ", False))
        records.append(record(channel, "f", hertz, mode, locked))
    for channel in range(90, 100):
        (rx, rx_mode), (tx, tx_mode) = SPLIT.get(channel, ((0, "   "), (0, "   ")))
        records.append(record(channel, "r", rx, rx_mode, False))
        records.append(record(channel, "t", tx, tx_mode, False))
    data = "".join(records).encode("ascii")
    assert len(data) == 1870, len(data)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DEMO.MRY"), "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
